// Coverage rasters as CellImages for the terminal, checked against the raster
// limits, and back.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "media/graphic/cell_image.hpp"
#include "media/graphic/rgb.hpp"

namespace vt {

inline constexpr std::string_view kInvalidCoverageRasterMessage = "Invalid coverage raster";
inline constexpr std::string_view kInvalidEquationRasterMessage = "Invalid internal equation raster";

// The CellImage of a coverage raster: its coverage PNG, size, the cells it
// spans (rounded up) and the missing flag given. A zero side fails with the
// text of InvalidCellSize, a raster beyond the limits with that of
// ImageTooLarge, a byte count other than width * height or a zero cell side
// with "Invalid coverage raster"; all of the generic kind.
IoResult<CellImage> encode_coverage_image(ByteView coverage, std::uint32_t width, std::uint32_t height,
                                          std::uint16_t cell_width, std::uint16_t cell_height, Rgb colour,
                                          bool missing);

// The coverage raster of a CellImage made by this program; anything else
// fails with "Invalid internal equation raster".
IoResult<Bytes> decode_coverage_image(const CellImage& image);

// The cells a side of pixels spans: side / cell, rounded up.
std::uint64_t cells_spanned(std::uint32_t pixels, std::uint16_t cell);

}  // namespace vt
