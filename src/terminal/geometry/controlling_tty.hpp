// A separate descriptor of the terminal that standard input names: read-only,
// non-blocking, close-on-exec, and without making it the controlling
// terminal.
#pragma once

#include "base/io_error.hpp"
#include "base/unique_fd.hpp"

namespace vt {

// The system's error when standard input is no terminal or the device cannot
// be opened.
IoResult<UniqueFd> open_controlling_tty();

}  // namespace vt
