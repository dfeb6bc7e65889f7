#include "media/fonts/font_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "base/read_fd.hpp"
#include "base/unique_fd.hpp"

#include <algorithm>

#include "media/fonts/validate_font.hpp"

namespace vt {

namespace {

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
int open_without_blocking(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

IoResult<Bytes> read_font_file(const std::filesystem::path& path) {
    UniqueFd fd(open_without_blocking(path));
    if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return std::unexpected(IoError::last_os_error());
    if (!S_ISREG(info.st_mode)) return std::unexpected(IoError::other("Font is not a regular file"));
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMaxFontBytes) {
        return std::unexpected(IoError::other("Font exceeds 16 MiB"));
    }
    auto data = read_up_to(fd.get(), kMaxFontBytes + 1, static_cast<std::size_t>(info.st_size));
    if (!data) return data;
    if (data->size() > kMaxFontBytes) return std::unexpected(IoError::other("Font exceeds 16 MiB"));
    return data;
}

IoResult<Bytes> read_file_prefix(const std::filesystem::path& path, std::size_t max_bytes) {
    UniqueFd fd(open_without_blocking(path));
    if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
    struct stat info {};
    std::size_t expected = 0;
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        expected = static_cast<std::size_t>(info.st_size);
    }
    return read_up_to(fd.get(), max_bytes, expected);
}

bool is_regular_file_path(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace vt
