// The terminal of standard input, for reading: standard input's own
// descriptor, duplicated close-on-exec, never opened again by its name (the
// device may belong to another user, after su or setpriv in a terminal of
// the first). Its file status flags are the ones the shell shares, so it is
// left blocking: readers wait for input with poll (read_when_ready,
// terminal/input/input_device.hpp) and never set O_NONBLOCK on it.
#pragma once

#include <string_view>

#include "base/io_error.hpp"
#include "base/unique_fd.hpp"

namespace vt {

inline constexpr std::string_view kStdinNotATerminal = "standard input is not a terminal";
inline constexpr std::string_view kStdoutNotATerminal = "standard output is not a terminal";

// The errors when standard input or standard output is no terminal:
// kStdinNotATerminal or kStdoutNotATerminal, kind InvalidInput.
IoError stdin_not_a_terminal();
IoError stdout_not_a_terminal();

// A duplicate of standard input when it is a terminal (closed or anything
// else: stdin_not_a_terminal()); the system's error when it cannot be
// duplicated.
IoResult<UniqueFd> open_controlling_tty();

}  // namespace vt
