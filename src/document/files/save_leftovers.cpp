/*
 * Deletes what an interrupted save left in a folder, each function proving by lstat that an entry
 * is the expected leftover before unlinking it. The two that go through a folder take its names
 * from entry_names, which finishes and closes the listing first, so no entry is removed while the
 * folder is being read. An entry that cannot be examined or unlinked is left where it is.
 */
#include "document/files/save_leftovers.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "document/files/companion_names.hpp"

namespace vt {

namespace {

// The folder's entry names (none when it cannot be listed).
std::vector<std::string> entry_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        // Copied, because the entry's storage may be reused by the next readdir and is gone after
        // closedir.
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

}  // namespace

std::size_t remove_ended_temporaries(const std::filesystem::path& folder, std::string_view begins) {
    std::size_t removed = 0;
    constexpr std::string_view kInfix = ".ru51-tmp-";
    const uid_t user = ::geteuid();
    for (const std::string& name : entry_names(folder)) {
        if (!name.starts_with(begins) || !name.starts_with('.')) continue;
        // The last infix counts, since the stem may contain the same text. In
        // ".report.ru51-tmp-5-42-7" it is found at 7, so the first 17 characters are the prefix
        // and "5-42-7" is the stamp.
        const std::size_t infix = name.rfind(kInfix);
        if (infix == std::string::npos) continue;
        if (!temporary_writer_ended(name, std::string_view(name).substr(0, infix + kInfix.size()))) continue;
        const std::filesystem::path path = folder / name;
        struct stat status;
        // lstat does not follow a symbolic link, so a link with a matching name fails the regular
        // file test and stays.
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != user) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

void remove_placeholder(const std::filesystem::path& target) {
    struct stat status;
    if (::lstat(target.c_str(), &status) != 0) return;
    // A single byte of content or a second hard link is enough to keep the file: it is then more
    // than a bare placeholder.
    if (S_ISREG(status.st_mode) && status.st_size == 0 && status.st_nlink == 1 && status.st_uid == ::geteuid()) {
        ::unlink(target.c_str());
    }
}

// Names are matched by the file they lead to, not by their spelling, so `folder` must not be one
// that holds a name of the file worth keeping, such as the document's own.
void remove_names_of(const std::filesystem::path& folder, const UniqueFd& file) {
    struct stat own;
    // With fewer than two links there is no second name to look for, and the listing is spared.
    if (::fstat(file.get(), &own) != 0 || own.st_nlink < 2) return;
    for (const std::string& name : entry_names(folder)) {
        const std::filesystem::path path = folder / name;
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        // Inode numbers are unique only within one file system, hence the device as well.
        if (status.st_dev == own.st_dev && status.st_ino == own.st_ino) ::unlink(path.c_str());
    }
}

}  // namespace vt
