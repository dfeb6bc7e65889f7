// Names of the hidden files the program keeps beside a document: temporary
// save files, the backup folder and recovery snapshots all start with a dot
// and the document's name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// The name used for a document that has no path.
inline constexpr const char* kUntitledName = "UNTITLED.WP";

// The last component of a path when it names a file: none for an empty
// path, a path ending in "/", ".", or "..".
std::optional<std::filesystem::path> path_file_name(const std::filesystem::path& path);

// The folder of a path: its folder part, or "." when that is empty.
std::filesystem::path companion_folder(const std::filesystem::path& path);

// The document's name as text (bytes that are not UTF-8 replaced), or
// "UNTITLED.WP" for a document without a path or without a file name.
std::string document_name(const std::optional<std::filesystem::path>& path);

// "{nanoseconds since the epoch}-{process id}"; the nanoseconds are 0 when
// the clock reads earlier than the epoch.
std::string file_stamp();

// The longest file name the folder allows (pathconf's NAME_MAX, or 255 when
// the folder cannot tell).
std::size_t folder_name_limit(const std::filesystem::path& folder);

// The document's name as it stands in the name of a companion file in
// `folder` whose other parts take at most `reserved` bytes: the name's own
// bytes when they are UTF-8 and the whole fits the folder's limit; else the
// name's first bytes up to the first that is not UTF-8, cut at a character
// boundary, then "~" and 16 hexadecimal digits of a hash of the whole
// name's bytes, as long as fits. Two names that differ in any byte (long
// ones with the same beginning, or Latin-1 names that read alike once
// their bytes are replaced) so get different companions.
std::string companion_stem(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& path,
                           std::size_t reserved);

// The writer's part of a temporary file's name: "{nanoseconds}-{process
// id}-{process start}", the start in clock ticks after boot as the system
// gives it (0 when it cannot be read). The pair of process id and start
// tells later whether the writer still runs.
std::string writer_stamp();

// The name of a new temporary file for a target named `name` in `folder`:
// ".{stem}.ru51-tmp-{writer stamp}", the stem as companion_stem gives it
// for the longest writer stamp, so that every temporary file of one target
// shares its beginning (temporary_file_prefix).
std::string temporary_file_name(const std::filesystem::path& folder, const std::filesystem::path& name);
// That shared beginning: ".{stem}.ru51-tmp-".
std::string temporary_file_prefix(const std::filesystem::path& folder, const std::filesystem::path& name);

// Whether a name ends in a temporary file's writer stamp after `prefix`,
// and if so, whether its writer is known to have ended: no process of that
// id runs, or one that started at another time. A writer whose start
// cannot be told (0, or no process table to read) counts as running.
bool temporary_writer_ended(std::string_view name, std::string_view prefix);

// The program's folder `kind` ("backups", "recovery") in the user's state
// folder: "$XDG_STATE_HOME/ru51/{kind}" when that variable holds an
// absolute path, else "{home}/.local/state/ru51/{kind}", the home being
// HOME or, where that is unset or empty (cron, services, some su and sudo
// set-ups), the folder the password database names for this user when it
// is there; none without any of them (kNoStateFolderText).
std::optional<std::filesystem::path> user_state_folder(std::string_view kind);

// Why there is no state folder.
inline constexpr const char* kNoStateFolderText =
    "state folder: neither XDG_STATE_HOME nor HOME is set, and the password database names no home folder";

// The file a symbolic link finally names; any other path (and a link that
// leads nowhere) as it is.
std::filesystem::path followed_path(const std::filesystem::path& path);

// A path's whole form as this process finds it: absolute, with its
// folders' links resolved where they exist, so that another working folder
// or another spelling of the same path gives the same text.
std::filesystem::path whole_path(const std::filesystem::path& path);

// A 64-bit FNV-1a hash of the bytes: what tells apart companions whose
// names could not be told apart otherwise.
std::uint64_t path_hash(std::string_view bytes);

}  // namespace vt
