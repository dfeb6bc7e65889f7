/*
 * Makes, marks and clears the temporary folders that runs work in. Two signs on disk carry the
 * state between processes: the folder's name tells which process made it, and the mark file tells
 * that its run had not finished. A run creates its folder, marks it, and in the end removes the
 * tree or takes only the mark away. The sweep reads both signs to find what dead processes left,
 * so the name format and its parser must change together.
 */
#include "export/process/work_folder.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

#include "base/decimal.hpp"
#include "base/unique_fd.hpp"

namespace vt {

std::filesystem::path system_temporary_folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? std::filesystem::path(folder) : std::filesystem::path("/tmp");
}

std::optional<std::uint64_t> wall_clock_nanoseconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    if (nanoseconds < 0) return std::nullopt;
    return static_cast<std::uint64_t>(nanoseconds);
}

IoResult<std::filesystem::path> create_pdf_work_folder(const std::filesystem::path& root, pid_t pid,
                                                       std::uint64_t nanoseconds) {
    for (unsigned attempt = 0; attempt < kPdfWorkFolderAttempts; ++attempt) {
        std::filesystem::path folder =
            root / fmt::format("{}{}-{}-{}", kPdfWorkFolderPrefix, pid, nanoseconds, attempt);
        // mkdir tests and claims the name in one step, so two runs cannot both get the same
        // folder.
        if (::mkdir(folder.c_str(), 0700) == 0) return folder;
        if (errno != EEXIST) return std::unexpected(IoError::last_os_error());
    }
    return std::unexpected(IoError::already_exists(std::string(kPdfWorkFolderExhausted)));
}

IoResult<void> remove_folder_tree(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error) return std::unexpected(IoError::from_errno(error.value()));
    return {};
}

IoResult<void> mark_run_under_way(const std::filesystem::path& folder) {
    // The file stays empty, since its existence alone is the mark; the descriptor closes on
    // return. O_EXCL makes a second marking fail.
    const UniqueFd marker(
        ::open((folder / kRunUnderWayMarker).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!marker.valid()) return std::unexpected(IoError::last_os_error());
    return {};
}

void keep_work_folder(const std::filesystem::path& folder) { (void)::unlink((folder / kRunUnderWayMarker).c_str()); }

namespace {

// The process id in a work folder's name: "ru51-pdf-{pid}-{nanoseconds}-{attempt}"
// or "velloc-tessaron-preview-{pid}-{nanoseconds}".
std::optional<pid_t> work_folder_process(std::string_view name) {
    bool known = false;
    for (const std::string_view prefix : kWorkFolderPrefixes) {
        if (name.starts_with(prefix)) {
            name.remove_prefix(prefix.size());
            known = true;
            break;
        }
    }
    if (!known) return std::nullopt;
    // For "ru51-pdf-4711-900-0" the prefix is gone by now and the text before the first "-" is
    // "4711".
    const auto pid = parse_unsigned_decimal<std::uint32_t>(name.substr(0, name.find('-')));
    // Zero is refused because kill would take it for the caller's own process group; a value above
    // INT32_MAX would turn negative as a pid_t.
    if (!pid || *pid == 0 || *pid > static_cast<std::uint32_t>(INT32_MAX)) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

// Signal 0 only checks for the process. A failure such as EPERM still means that it exists, so
// ESRCH alone counts as gone.
bool process_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

std::size_t remove_abandoned_work_folders(const std::filesystem::path& root) {
    std::size_t removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entries(root, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::filesystem::path folder = entries->path();
        const auto pid = work_folder_process(folder.filename().native());
        // This process's own folders are passed over, as another of its runs may be using them.
        if (!pid || *pid == ::getpid() || process_runs(*pid)) continue;
        struct stat status {};
        if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) continue;
        struct stat marker {};
        if (::lstat((folder / kRunUnderWayMarker).c_str(), &marker) != 0 || !S_ISREG(marker.st_mode)) continue;
        if (remove_folder_tree(folder)) ++removed;
    }
    return removed;
}

}  // namespace vt
