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

// The name of a new temporary file for a target named `name` in `folder`:
// ".{name}.ru51-tmp-{stamp}", the name (as text, bytes that are not UTF-8
// replaced) shortened at a character boundary as far as needed to keep the
// whole within the folder's limit for a file name. The stamp keeps it
// unique.
std::string temporary_file_name(const std::filesystem::path& folder, const std::filesystem::path& name);

}  // namespace vt
