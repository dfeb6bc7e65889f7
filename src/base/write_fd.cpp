/*
 * Writes whole buffers, to a descriptor with a loop over write or to a C stream in one locked
 * step, and turns a failure into an IoError.
 */
#include "base/write_fd.hpp"

#include <unistd.h>
#include <cerrno>

namespace vt {

IoResult<void> write_all(int fd, ByteView bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::last_os_error());
        }
        if (n == 0) return std::unexpected(IoError{IoErrorKind::Other, "failed to write whole buffer"});
        done += static_cast<std::size_t>(n);
    }
    return {};
}

IoResult<void> write_to_stream(std::FILE* stream, std::string_view bytes, bool flush) {
    flockfile(stream);
    errno = 0;
    const bool written = fwrite_unlocked(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
                         (!flush || fflush_unlocked(stream) == 0);
    // Taken before funlockfile, which might change errno. It was zeroed above, so a value left by
    // an earlier call is not reported as this one's.
    const int error = errno != 0 ? errno : EIO;
    funlockfile(stream);
    if (!written) return std::unexpected(IoError::from_errno(error));
    return {};
}

}  // namespace vt
