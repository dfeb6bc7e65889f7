#include "cli/standard_output.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "base/io_error.hpp"

namespace vt {

CommandOutcome flush_standard_output() {
    errno = 0;
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (!failed) return {};
    // A write that failed earlier left its error on the stream but not in
    // errno; the device then answers as an I/O error.
    const int error = errno != 0 ? errno : EIO;
    return command_error(fmt::format("cannot write to standard output: {}", IoError::from_errno(error).message));
}

void hold_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is this one.
        const int held = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        if (held >= 0 && held != fd) ::close(held);
    }
}

}  // namespace vt
