// Pictures as text: every cell one braille pattern of 2 x 4 dots, a dot set
// where its box of pixels holds ink. Used where the terminal shows no
// images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

inline constexpr std::uint32_t kBrailleMaxSide = 8192;
inline constexpr std::uint64_t kBrailleMaxCells = 1'000'000;
inline constexpr std::uint8_t kBrailleInkThreshold = 95;  // a dot needs a pixel above this
inline constexpr std::string_view kInvalidBrailleText = "Invalid Braille raster dimensions";

// The bit of a dot: row 0 to 3 from the top, left or right column (the
// braille numbering: rows 0 to 2 are bits 0 to 2 and 3 to 5, row 3 bits 6
// and 7).
std::uint8_t braille_dot_bit(std::uint32_t dot_row, bool right);

// The text rows of a raster (one byte a pixel, more is more ink, rows top to
// bottom) drawn over columns x rows cells. Dot column i of 2 * columns
// covers the pixel columns floor(width * i / (2 * columns)) up to
// ceil(width * (i + 1) / (2 * columns)), likewise for the 4 * rows dot rows,
// so boxes may share a pixel line and none is empty. Refused with an error
// of the generic kind, "Invalid Braille raster dimensions": no columns or
// rows, a side outside 1 to 8192, a byte count other than width * height,
// more than 1,000,000 cells.
IoResult<std::vector<std::string>> braille_raster(ByteView pixels, std::uint32_t width, std::uint32_t height,
                                                  std::uint16_t columns, std::uint16_t rows);

// One row of cell bytes as text: U+2800 plus the byte, an empty cell a
// space.
std::string braille_row_text(ByteView cells);

}  // namespace vt
