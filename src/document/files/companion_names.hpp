// Names of the hidden files the program keeps beside a document: temporary
// save files, the backup folder and recovery snapshots all start with a dot
// and the document's name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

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
// `folder` whose other parts take at most `reserved` bytes: the name (as
// document_name gives it) when the whole fits the folder's limit; else the
// name's first bytes, cut at a character boundary, then "~" and 16
// hexadecimal digits of a hash of the whole name's bytes, as long as fits.
// Two long names with the same beginning so get different companions.
std::string companion_stem(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& path,
                           std::size_t reserved);

// The name of a new temporary file for a target named `name` in `folder`:
// ".{name}.ru51-tmp-{stamp}", the name (as text, bytes that are not UTF-8
// replaced) shortened at a character boundary as far as needed to keep the
// whole within the folder's limit for a file name. The stamp keeps it
// unique.
std::string temporary_file_name(const std::filesystem::path& folder, const std::filesystem::path& name);

}  // namespace vt
