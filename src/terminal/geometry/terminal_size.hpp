// The size of a terminal as its driver reports it: cells and, where the
// terminal tells, pixels.
#pragma once

#include <cstdint>

#include "base/io_error.hpp"

namespace vt {

struct TerminalSize {
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    // The window in pixels; 0 where the terminal does not say.
    std::uint16_t pixel_width = 0;
    std::uint16_t pixel_height = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The window size of the terminal open on `fd`; the system's error when
// `fd` is no terminal.
IoResult<TerminalSize> query_terminal_size(int fd);

}  // namespace vt
