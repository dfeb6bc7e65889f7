#include "base/read_fd.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace vt {

namespace {

// Asks for the whole 2 MiB pages inside a large buffer to be backed by huge
// pages, where the system allows it (it may ignore the advice). Touching a
// new buffer of a hundred megabytes otherwise costs tens of thousands of
// page faults, which take longer than reading the file into it.
void advise_huge_pages(std::uint8_t* data, std::size_t size) {
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (size < 4 * kHugePage) return;
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (address + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (address + size) & ~(kHugePage - 1);
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

IoResult<Bytes> read_up_to(int fd, std::size_t max_bytes, std::size_t expected) {
    Bytes data;
    data.reserve(std::min(expected, max_bytes));
    advise_huge_pages(data.data(), data.capacity());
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
    }
    return data;
}

}  // namespace vt
