/*
 * Asks the kernel for the terminal's window size; the pixel fields may be 0 where none were set.
 */
#include "terminal/geometry/terminal_size.hpp"

#include <sys/ioctl.h>

namespace vt {

IoResult<TerminalSize> query_terminal_size(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return std::unexpected(IoError::last_os_error());
    return TerminalSize{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

}  // namespace vt
