// Test helper: the pixels of coverage images, their inked box, and tiles
// pasted back into one canvas at their cell offsets.
#pragma once

#include <cstdint>
#include <vector>

#include "base/bytes.hpp"
#include "media/equation_raster/tiles/cell_image_tile.hpp"
#include "media/graphic/cell_image.hpp"

namespace vt::test {

struct Coverage {
    std::uint32_t width = 0, height = 0;
    Bytes pixels;
    std::uint8_t at(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

// The image's coverage; fails the current test (and gives blank pixels) for
// an image that does not decode.
Coverage coverage_of(const CellImage& image);

struct PixelBox {
    std::uint32_t x0 = UINT32_MAX, y0 = UINT32_MAX, x1 = 0, y1 = 0;  // inclusive
    bool empty() const { return x0 > x1; }
};

// The box of the inked pixels in the rows from from_row to before to_row.
PixelBox ink_box(const Coverage& c, std::uint32_t from_row = 0, std::uint32_t to_row = UINT32_MAX);

// A blank width by height canvas with each tile's coverage put at its column
// and row offset; fails the current test for a tile reaching outside it.
Coverage paste_tiles(const std::vector<CellImageTile>& tiles, std::uint32_t width, std::uint32_t height,
                     std::uint16_t cell_width, std::uint16_t cell_height);

}  // namespace vt::test
