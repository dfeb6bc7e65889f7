/*
 * Opens a file only when it passes checks on its kind, links, owner and date, and reads it whole
 * on request. A look at the name comes first, then the open, then the checks that count, made on
 * the descriptor. Each refusal carries either a reason for distrust or the system's error.
 */
#include "document/files/own_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "base/regular_file.hpp"

namespace vt {

namespace {

bool after_now(const timespec& when) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds matter only within the same second; a time equal to now is not after it.
    return when.tv_sec != now.tv_sec ? when.tv_sec > now.tv_sec : when.tv_nsec > now.tv_nsec;
}

std::expected<UniqueFd, OwnFileRefusal> distrusted(Distrust why) {
    return std::unexpected(OwnFileRefusal{std::unexpected(why)});
}

std::expected<UniqueFd, OwnFileRefusal> failed(IoError error) {
    return std::unexpected(OwnFileRefusal{std::move(error)});
}

}  // namespace

std::string OwnFileRefusal::text() const { return cause ? cause->message : std::string(distrust_text(cause.error())); }

std::expected<UniqueFd, OwnFileRefusal> open_own_file(const std::filesystem::path& path) {
    // Looked at first, so that nothing but a regular file is opened at all.
    struct stat entry;
    if (::lstat(path.c_str(), &entry) != 0) return failed(IoError::last_os_error());
    if (S_ISLNK(entry.st_mode)) return distrusted(Distrust::SymbolicLink);
    if (!S_ISREG(entry.st_mode)) return distrusted(Distrust::NotRegular);
    int fd;
    do {
        // The name may have changed since lstat: O_NOFOLLOW makes a link fail with ELOOP, and
        // O_NONBLOCK keeps a FIFO from blocking the open.
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ELOOP) return distrusted(Distrust::SymbolicLink);
        return failed(IoError::last_os_error());
    }
    UniqueFd file(fd);
    // What counts is the file opened, whatever the name says by now.
    struct stat status;
    if (::fstat(file.get(), &status) != 0) return failed(IoError::last_os_error());
    if (!S_ISREG(status.st_mode)) return distrusted(Distrust::NotRegular);
    if (status.st_nlink != 1) return distrusted(Distrust::OtherNames);
    // Compared with the effective user, the one whose rights the open itself used.
    if (status.st_uid != ::geteuid()) return distrusted(Distrust::OtherOwner);
    if (after_now(status.st_mtim)) return distrusted(Distrust::FutureDate);
    return file;
}

std::expected<Bytes, OwnFileRefusal> read_own_file(const std::filesystem::path& path, std::size_t max_bytes) {
    auto file = open_own_file(path);
    if (!file) return std::unexpected(std::move(file.error()));
    // Reads through the descriptor already checked; opening the path again could reach another
    // file.
    auto bytes = read_open_regular_file(file->get(), max_bytes);
    if (!bytes) return std::unexpected(OwnFileRefusal{std::move(bytes.error())});
    return std::move(*bytes);
}

}  // namespace vt
