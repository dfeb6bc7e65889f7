/*
 * Turns encoded coverage images back into pixels that tests can inspect. paste_tiles decodes each
 * tile through coverage_of and copies it into one canvas, while ink_box scans a range of rows for
 * nonzero pixels. Bad input is reported through gtest expectations, which do not stop the
 * function.
 */
#include "media/equation_raster/coverage_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "media/equation_raster/png/coverage_image.hpp"

namespace vt::test {

Coverage coverage_of(const CellImage& image) {
    auto pixels = decode_coverage_image(image);
    EXPECT_TRUE(pixels.has_value());
    return {image.width, image.height, pixels.value_or(Bytes(std::size_t{image.width} * image.height, 0))};
}

PixelBox ink_box(const Coverage& c, std::uint32_t from_row, std::uint32_t to_row) {
    PixelBox box;
    for (std::uint32_t y = from_row; y < std::min(c.height, to_row); ++y) {
        for (std::uint32_t x = 0; x < c.width; ++x) {
            if (c.at(x, y) == 0) continue;
            // The box starts inverted, so the first inked pixel sets both corners; without ink it
            // stays empty().
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
        }
    }
    return box;
}

Coverage paste_tiles(const std::vector<CellImageTile>& tiles, std::uint32_t width, std::uint32_t height,
                     std::uint16_t cell_width, std::uint16_t cell_height) {
    Coverage canvas{width, height, Bytes(std::size_t{width} * height, 0)};
    for (const CellImageTile& tile : tiles) {
        const Coverage c = coverage_of(tile.image);
        const std::uint64_t x0 = std::uint64_t{tile.column} * cell_width, y0 = std::uint64_t{tile.row} * cell_height;
        EXPECT_LE(x0 + c.width, width);
        EXPECT_LE(y0 + c.height, height);
        // The expectations above do not return, so the loops also clip to the canvas.
        for (std::uint32_t y = 0; y < c.height && y0 + y < height; ++y) {
            for (std::uint32_t x = 0; x < c.width && x0 + x < width; ++x) {
                canvas.pixels[(y0 + y) * width + x0 + x] = c.at(x, y);
            }
        }
    }
    return canvas;
}

}  // namespace vt::test
