/*
 * Opens a path, checks type and size on the open descriptor, and reads exactly that many bytes.
 * The public read functions all end in read_watched; those that take a path open it first and keep
 * the descriptor owned until the read is over. Because fstat asks the descriptor, the file checked
 * is the file read, even if the path is replaced in between. The path checks at the end use stat
 * instead, so their answer holds only for the moment of the call.
 */
#include "base/regular_file.hpp"
#include "base/watched_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <new>

#include <fmt/format.h>

#include "base/read_fd.hpp"
#include "base/text_display.hpp"

namespace vt {

IoResult<UniqueFd> open_for_reading(const std::filesystem::path& path) {
    int fd;
    // A signal can interrupt the open; only that error is retried, and errno is looked at only
    // after a failure.
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::unexpected(IoError::last_os_error());
    return UniqueFd(fd);
}

namespace {

IoResult<Bytes> read_watched(int fd, std::size_t max_bytes, const FileReadWatch& watch) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::unexpected(IoError::last_os_error());
    // A folder keeps the system's own answer, as reading one would give it.
    if (S_ISDIR(info.st_mode)) return std::unexpected(IoError::from_errno(EISDIR));
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(IoError{IoErrorKind::NotRegularFile, std::string(kNotRegularFileText)});
    }
    // A negative size would become a huge number in the unsigned cast, so it is taken as 0 first.
    const auto size = static_cast<std::uint64_t>(info.st_size < 0 ? 0 : info.st_size);
    if (size > max_bytes) {
        return std::unexpected(IoError{IoErrorKind::FileTooLarge, fmt::format("file exceeds {} bytes", max_bytes)});
    }
    const auto too_large_for_memory = [] {
        return std::unexpected(IoError{IoErrorKind::FileTooLarge, std::string(kTooLargeForMemoryText)});
    };
    // This look comes before read_up_to reserves its buffer, so a watch can refuse a file by its
    // size alone.
    if (watch && !watch(ByteView{}, size)) return too_large_for_memory();
    const auto expected = static_cast<std::size_t>(size);
    // One byte more than the size tells a file that grew from one that did
    // not; the buffer is sized for it, so the final read needs no growth.
    const std::size_t limit = expected < std::numeric_limits<std::size_t>::max() ? expected + 1 : expected;
    IoResult<Bytes> bytes;
    try {
        bytes = watch ? read_up_to(fd, limit, limit, [&](ByteView read) { return watch(read, size); })
                      : read_up_to(fd, limit, limit);
    } catch (const std::bad_alloc&) {
        // A file larger than the memory the system grants: refused like one
        // above the limit, instead of ending the program.
        return too_large_for_memory();
    }
    if (!bytes) return bytes;
    // For a size of 100 the limit is 101: getting 101 bytes means the file grew, however much more
    // follows, and 99 that it shrank.
    if (bytes->size() != expected) {
        return std::unexpected(IoError{IoErrorKind::ChangedWhileReading, std::string(kChangedWhileReadingText)});
    }
    return bytes;
}

}  // namespace

IoResult<Bytes> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    auto fd = open_for_reading(path);
    if (!fd) return std::unexpected(std::move(fd.error()));
    return read_open_regular_file(fd->get(), max_bytes);
}

IoResult<Bytes> read_regular_file(const std::filesystem::path& path, const FileReadWatch& watch) {
    auto fd = open_for_reading(path);
    if (!fd) return std::unexpected(std::move(fd.error()));
    return read_watched(fd->get(), std::numeric_limits<std::size_t>::max(), watch);
}

// The empty watch tests false in read_watched, which skips both kinds of look and leaves max_bytes
// as the cap.
IoResult<Bytes> read_open_regular_file(int fd, std::size_t max_bytes) { return read_watched(fd, max_bytes, {}); }

IoResult<Bytes> read_open_regular_file(int fd, const FileReadWatch& watch) {
    // With the largest size_t as the cap, the refusals for size come from the watch or from a
    // failed allocation.
    return read_watched(fd, std::numeric_limits<std::size_t>::max(), watch);
}

bool is_regular_file_path(const std::filesystem::path& path) {
    struct stat info {};
    // Any failure of stat gives false too, so a missing path and one that may not be looked up are
    // not told apart.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

IoResult<void> check_replaceable(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // ENOENT also comes back when a parent folder is missing, so success here does not mean
        // that the file can be created.
        if (errno == ENOENT) return {};
        return std::unexpected(IoError::last_os_error());
    }
    if (!S_ISREG(info.st_mode)) return std::unexpected(not_regular_file_error(path));
    return {};
}

IoError not_regular_file_error(const std::filesystem::path& path) {
    return {IoErrorKind::NotRegularFile, fmt::format("{}: {}", display_safe(path.native()), kNotRegularFileText)};
}

}  // namespace vt
