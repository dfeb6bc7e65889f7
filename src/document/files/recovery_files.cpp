#include "document/files/recovery_files.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "document/files/companion_names.hpp"

namespace vt {

namespace {

std::filesystem::path document_folder(const std::optional<std::filesystem::path>& document) {
    return companion_folder(document ? *document : std::filesystem::path(kUntitledName));
}

constexpr std::string_view kRecoveryInfix = ".ru51-recovery-";
// The leading dot, the infix, the longest stamp (19 digits of nanoseconds,
// "-", a process id of up to 7 digits) and ".wp".
constexpr std::size_t kRecoveryReserved = 1 + kRecoveryInfix.size() + 19 + 1 + 7 + 3;

std::string recovery_prefix(const std::optional<std::filesystem::path>& document) {
    return "." + companion_stem(document_folder(document), document, kRecoveryReserved) + std::string(kRecoveryInfix);
}

// The prefixes under which the document's snapshots may stand: the one
// recovery_path uses, and for a shortened name also the whole name where
// that still fits (a run with a shorter process id could write it).
std::vector<std::string> recovery_prefixes(const std::optional<std::filesystem::path>& document) {
    std::vector<std::string> prefixes{recovery_prefix(document)};
    // Only a name that is UTF-8 as it stands: the name's own bytes, never
    // a replaced form that another name shares.
    const std::optional<std::filesystem::path> file = document ? path_file_name(*document) : std::nullopt;
    const std::string own = file ? file->native() : std::string(kUntitledName);
    if (!is_valid_utf8(std::string_view(own))) return prefixes;
    const std::string whole = "." + own + std::string(kRecoveryInfix);
    if (whole != prefixes.front() && whole.size() < folder_name_limit(document_folder(document))) {
        prefixes.push_back(whole);
    }
    return prefixes;
}

struct Found {
    std::filesystem::path path;
    timespec modified;
};

bool newer(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

std::string recovery_file_prefix(const std::optional<std::filesystem::path>& document) {
    return recovery_prefix(document);
}

std::filesystem::path recovery_path(const std::optional<std::filesystem::path>& document) {
    return document_folder(document) / (recovery_prefix(document) + file_stamp() + ".wp");
}

IoResult<std::vector<std::filesystem::path>> list_recovery_files(const std::optional<std::filesystem::path>& document) {
    std::filesystem::path folder = document_folder(document);
    const std::vector<std::string> prefixes = recovery_prefixes(document);

    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return std::unexpected(IoError::last_os_error());
    std::vector<Found> found;
    const uid_t user = ::geteuid();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    while (true) {
        errno = 0;
        dirent* entry = ::readdir(listing);
        if (!entry) break;  // the end, or an entry that cannot be read: stop there
        const std::string_view name = entry->d_name;
        if (std::ranges::none_of(prefixes, [&](const std::string& prefix) { return name.starts_with(prefix); })) {
            continue;
        }
        std::filesystem::path path = folder / entry->d_name;
        struct stat status;
        // stat follows a symbolic link to what it names, and on Linux always
        // gives a modification time.
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        // A snapshot is this user's own, the link to it too: anyone who may
        // write the folder can put a file there under such a name.
        struct stat entry_status;
        if (::lstat(path.c_str(), &entry_status) != 0 || entry_status.st_uid != user ||
            status.st_uid != user) {
            continue;
        }
        // Nor is one dated after now offered (it would stay the newest).
        if (newer(status.st_mtim, now)) continue;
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
