#include "base/read_fd.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "base/huge_pages.hpp"

namespace vt {

IoResult<Bytes> read_up_to(int fd, std::size_t max_bytes, std::size_t expected) {
    return read_up_to(fd, max_bytes, expected, ReadWatch{});
}

IoResult<Bytes> read_up_to(int fd, std::size_t max_bytes, std::size_t expected, const ReadWatch& watch) {
    Bytes data;
    reserve_large(data, std::min(expected, max_bytes));
    constexpr std::size_t kChunk = 64 * 1024;
    // Each read fills at most this much of the room: the bytes the resize
    // clears are still in the cache when the read overwrites them, instead
    // of a whole large file's buffer being cleared and then written again.
    constexpr std::size_t kStep = 1024 * 1024;
    while (data.size() < max_bytes) {
        const std::size_t old_size = data.size();
        // Use the room already reserved before asking for more.
        const std::size_t room = data.capacity() > old_size ? data.capacity() - old_size : kChunk;
        const std::size_t want = std::min({room, max_bytes - old_size, kStep});
        data.resize(old_size + want);
        const ssize_t got = ::read(fd, data.data() + old_size, want);
        if (got < 0) {
            const int error = errno;
            data.resize(old_size);
            if (error == EINTR) continue;
            return std::unexpected(IoError::from_errno(error));
        }
        data.resize(old_size + static_cast<std::size_t>(got));
        if (got == 0) break;
        if (watch && !watch(data)) {
            return std::unexpected(IoError{IoErrorKind::FileTooLarge, std::string(kTooLargeForMemoryText)});
        }
    }
    return data;
}

}  // namespace vt
