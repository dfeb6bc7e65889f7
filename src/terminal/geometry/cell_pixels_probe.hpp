// Asking the terminal for the size of one character cell in pixels and
// waiting a bounded time for the answer, on a descriptor of its own.
#pragma once

#include <chrono>
#include <optional>

#include "base/io_error.hpp"
#include "terminal/capabilities/pixel_reports.hpp"

namespace vt {

inline constexpr std::size_t kCellProbeMaxBytes = 1024;
inline constexpr std::size_t kCellProbeReadSize = 128;

// Writes "\x1b[16t" to standard output under its lock, flushes, and reads the
// terminal (open_controlling_tty) until the first valid "\x1b[6;" height ";"
// width "t" report, the time limit, end of input or kCellProbeMaxBytes bytes.
// None when no valid report came; the bytes read are consumed. Errors of the
// system calls are returned as they are.
IoResult<std::optional<CellPixels>> query_cell_pixels(std::chrono::milliseconds limit);

// The first valid cell-size report among collected bytes: at every "\x1b[",
// the bytes through the first "t" at least three bytes on.
std::optional<CellPixels> find_cell_pixels_report(std::string_view collected);

}  // namespace vt
