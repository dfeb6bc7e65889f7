#include "document/files/recovery_files.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>

#include "base/utf8.hpp"
#include "document/files/companion_names.hpp"

namespace vt {

namespace {

std::filesystem::path document_folder(const std::optional<std::filesystem::path>& document) {
    return companion_folder(document ? *document : std::filesystem::path(kUntitledName));
}

std::string recovery_prefix(const std::optional<std::filesystem::path>& document) {
    return "." + document_name(document) + ".ru51-recovery-";
}

struct Found {
    std::filesystem::path path;
    timespec modified;
};

bool newer(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

std::filesystem::path recovery_path(const std::optional<std::filesystem::path>& document) {
    return document_folder(document) / (recovery_prefix(document) + file_stamp() + ".wp");
}

IoResult<std::vector<std::filesystem::path>> list_recovery_files(const std::optional<std::filesystem::path>& document) {
    std::filesystem::path folder = document_folder(document);
    std::string prefix = recovery_prefix(document);

    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return std::unexpected(IoError::last_os_error());
    std::vector<Found> found;
    while (true) {
        errno = 0;
        dirent* entry = ::readdir(listing);
        if (!entry) break;  // the end, or an entry that cannot be read: stop there
        std::string name = utf8_lossy(entry->d_name);
        if (!name.starts_with(prefix)) continue;
        std::filesystem::path path = folder / entry->d_name;
        struct stat status;
        // stat follows a symbolic link to what it names, and on Linux always
        // gives a modification time.
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        found.push_back({path, status.st_mtim});
    }
    ::closedir(listing);

    // Equal times keep the reverse of the listing order.
    std::reverse(found.begin(), found.end());
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return newer(a.modified, b.modified); });
    std::vector<std::filesystem::path> paths;
    paths.reserve(found.size());
    for (auto& f : found) paths.push_back(std::move(f.path));
    return paths;
}

}  // namespace vt
