/*
 * Saves a terminal's mode, sets raw mode and restores the saved one on destruction. The descriptor
 * is not owned and must stay open until then.
 */
#include "terminal/geometry/raw_mode.hpp"

#include <utility>

namespace vt {

IoResult<RawMode> RawMode::enter(int fd) {
    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) return std::unexpected(IoError::last_os_error());
    termios raw = saved;
    ::cfmakeraw(&raw);
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) return std::unexpected(IoError::last_os_error());
    return RawMode(fd, saved);
}

// Moving an optional leaves it engaged, so the source is emptied explicitly; otherwise both
// destructors would restore the mode.
RawMode::RawMode(RawMode&& other) noexcept : fd_(other.fd_), saved_(std::exchange(other.saved_, std::nullopt)) {}

RawMode::~RawMode() {
    if (saved_) ::tcsetattr(fd_, TCSANOW, &*saved_);
}

}  // namespace vt
