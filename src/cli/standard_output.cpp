#include "cli/standard_output.hpp"

#include <fmt/format.h>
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

}  // namespace vt
