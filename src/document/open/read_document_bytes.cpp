#include "document/open/read_document_bytes.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/unique_fd.hpp"

#include <algorithm>

namespace vt {

IoResult<Bytes> read_document_bytes(const std::filesystem::path& path) {
    int raw;
    do {
        raw = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (raw < 0 && errno == EINTR);
    const UniqueFd fd(raw);
    if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return std::unexpected(IoError::last_os_error());

    Bytes data;
    // One byte beyond the size lets the read that meets the end of a regular
    // file go without growing the buffer.
    if (S_ISREG(info.st_mode) && info.st_size > 0) data.reserve(static_cast<std::size_t>(info.st_size) + 1);
    constexpr std::size_t kChunk = 64 * 1024;
    for (;;) {
        // Grow geometrically when the file turns out longer than its size.
        if (data.capacity() == data.size()) data.reserve(data.size() + std::max(data.size(), kChunk));
        const std::size_t old_size = data.size();
        const std::size_t want = data.capacity() - old_size;
        data.resize(old_size + want);
        const ssize_t got = ::read(fd.get(), data.data() + old_size, want);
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
