// The List Files listing: which folder is listed first, how a folder is read
// and the order of its entries, how the folder and entries are named; and
// the name shown for the document.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/io_error.hpp"

namespace vt {

struct FolderListing {
    std::filesystem::path folder;
    // The folder's parent first (when it has one), then the entries.
    std::vector<std::filesystem::path> entries;
};

// Whether the path leads to a folder (links followed); the empty path is
// the current folder. A path that cannot be examined is no folder.
bool is_folder(const std::filesystem::path& path);

// The document's folder when its path has a non-empty parent, else the
// current folder, else ".".
std::filesystem::path start_directory(const std::optional<std::filesystem::path>& document);

// The folder's entries, folders first, then by ASCII-lower-cased name;
// preceded by the parent (the empty path for a one-component relative
// folder, ".." added to the current folder and to a path ending in "." or
// ".."), except at the root of the file system, which is told from the
// folder itself (the same device and inode as its ".."), not from its path:
// "../../.." may be the root. The listing keeps the folder's path as
// given.
IoResult<FolderListing> list_directory(const std::filesystem::path& folder);

// A listed folder as the List Files title shows it: the path with invalid
// UTF-8 replaced, "." for the empty path (the current folder).
std::string listed_folder_text(const std::filesystem::path& folder);
// An entry as its List Files line shows it: its file name, the whole path
// when it has none, "." for the empty path (the current folder).
std::string listed_entry_text(const std::filesystem::path& entry);

// The order of list_directory on names alone: `a` before `b`.
bool file_name_order(std::string_view a, std::string_view b);

// The path as text with invalid UTF-8 replaced, or "UNTITLED.WP".
std::string document_display_name(const std::optional<std::filesystem::path>& path);

}  // namespace vt
