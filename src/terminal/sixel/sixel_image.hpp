// Sixel images: the text "\x1bP7;1;0q" "\"1;1;width;height", the palette,
// the bands and "\x1b\\", for RGB pages and pictures and for coverage
// rasters (equations, glyphs). The text is returned, never written.
#pragma once

#include <cstdint>
#include <string>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "media/graphic/rgb.hpp"

namespace vt {

inline constexpr std::uint32_t kRgbSixelMaxSide = 2048;
inline constexpr std::uint32_t kCoverageSixelMaxSide = 8192;
inline constexpr std::uint64_t kCoverageSixelMaxPixels = 8'388'608;
inline constexpr std::string_view kInvalidRgbSixelText = "Invalid RGB Sixel dimensions";
inline constexpr std::string_view kInvalidSixelRasterText = "Invalid Sixel raster dimensions";

// RGB bytes (three a pixel, rows top to bottom) with the 256-colour palette.
// Sides of 1 to 2048 and exactly width * height * 3 bytes, else an error of
// the generic kind, "Invalid RGB Sixel dimensions".
IoResult<std::string> encode_rgb_sixel(ByteView rgb, std::uint32_t width, std::uint32_t height);

// Coverage bytes (0 no ink to 255 full ink) in 16 shades from the
// background to the foreground. Sides of 1 to 8192, at most 8,388,608
// pixels and exactly width * height bytes, else an error of the generic
// kind, "Invalid Sixel raster dimensions".
IoResult<std::string> encode_coverage_sixel(ByteView coverage, std::uint32_t width, std::uint32_t height,
                                            Rgb foreground, Rgb background);

// A payload framed to be drawn at a cell (0-based) and leave the cursor and
// the sixel display mode (private mode 80) as they were: "\x1b7",
// "\x1b[?80s", "\x1b[?80l", the cursor move, the payload, "\x1b[?80r",
// "\x1b8".
std::string cursor_payload(std::string_view payload, std::uint16_t column, std::uint16_t row);

}  // namespace vt
