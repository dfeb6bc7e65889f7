#include "editor/files/file_listing.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vt {

namespace {

struct ListedEntry {
    std::filesystem::path path;
    std::string name;
    bool folder = false;
};

// The parent of a folder that has one. Lexically, except where the path
// ends in "." or ".." (the current folder is the empty path), whose parent
// is one ".." further.
std::filesystem::path parent_folder(const std::filesystem::path& folder) {
    const std::filesystem::path name = folder.filename();
    if (folder.empty() || name == "." || name == "..") return folder / "..";
    return folder.parent_path();
}

// Whether the folder is the root of the file system: the same folder as its
// own "..", whatever its path says ("w/../../.." may be it). When either
// cannot be examined, the path decides: only a root path has no parent.
bool is_root_folder(const std::filesystem::path& folder) {
    const std::filesystem::path here = folder.empty() ? std::filesystem::path(".") : folder;
    struct stat self {};
    struct stat above {};
    if (::stat(here.c_str(), &self) == 0 && ::stat((here / "..").c_str(), &above) == 0) {
        return self.st_dev == above.st_dev && self.st_ino == above.st_ino;
    }
    return !folder.has_relative_path() && folder.has_root_path();
}

}  // namespace

bool is_folder(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::filesystem::path start_directory(const std::optional<std::filesystem::path>& document) {
    if (document && !document->parent_path().empty()) return document->parent_path();
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return ".";
    return current;
}

bool file_name_order(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return a.empty() && !b.empty();
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(ascii_lower(a[i]));
        const auto y = static_cast<unsigned char>(ascii_lower(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

IoResult<FolderListing> list_directory(const std::filesystem::path& folder) {
    DIR* handle = ::opendir(folder.empty() ? "." : folder.c_str());
    if (handle == nullptr) return std::unexpected(IoError::from_errno(errno));
    std::vector<ListedEntry> entries;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        ListedEntry listed{folder / std::string(name), std::string(name), false};
        // Decided once, before sorting: an entry that vanishes is a file.
        listed.folder = is_folder(listed.path);
        entries.push_back(std::move(listed));
    }
    ::closedir(handle);
    std::stable_sort(entries.begin(), entries.end(), [](const ListedEntry& a, const ListedEntry& b) {
        if (a.folder != b.folder) return a.folder;
        return file_name_order(a.name, b.name);
    });

    FolderListing listing{folder, {}};
    // Only the root has no parent; a relative name of one component has the
    // empty path.
    if (!is_root_folder(folder)) listing.entries.push_back(parent_folder(folder));
    for (ListedEntry& entry : entries) listing.entries.push_back(std::move(entry.path));
    return listing;
}

std::string listed_folder_text(const std::filesystem::path& folder) {
    return folder.empty() ? std::string(".") : utf8_lossy(folder.native());
}

std::string listed_entry_text(const std::filesystem::path& entry) {
    return listed_folder_text(entry.has_filename() ? entry.filename() : entry);
}

std::string document_display_name(const std::optional<std::filesystem::path>& path) {
    if (!path) return "UNTITLED.WP";
    return utf8_lossy(path->native());
}

}  // namespace vt
