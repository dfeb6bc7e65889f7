#include "terminal/geometry/controlling_tty.hpp"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace vt {

IoResult<UniqueFd> open_controlling_tty() {
    char path[PATH_MAX];
    if (const int error = ::ttyname_r(STDIN_FILENO, path, sizeof path); error != 0) {
        return std::unexpected(IoError::from_errno(error));
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::unexpected(IoError::last_os_error());
    return UniqueFd(fd);
}

}  // namespace vt
