/*
 * Checks that standard input is a terminal and hands out an owned duplicate of it.
 */
#include "terminal/geometry/controlling_tty.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace vt {

IoError stdin_not_a_terminal() { return IoError::invalid_input(std::string(kStdinNotATerminal)); }

IoError stdout_not_a_terminal() { return IoError::invalid_input(std::string(kStdoutNotATerminal)); }

IoResult<UniqueFd> open_controlling_tty() {
    if (::isatty(STDIN_FILENO) != 1) return std::unexpected(stdin_not_a_terminal());
    // Duplicating and setting close-on-exec in one call leaves no moment in which another thread's
    // exec could inherit the descriptor.
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(IoError::last_os_error());
    return UniqueFd(fd);
}

}  // namespace vt
