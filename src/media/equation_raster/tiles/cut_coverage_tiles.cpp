/*
 * Trims a tile's coverage image to the whole cells around its ink and moves the tile's offset to
 * match. The image is decoded to one byte per pixel, row by row; the inked rows are found first,
 * then the inked columns within them, and both spans are widened to cell boundaries. The kept
 * rectangle is copied out and encoded again. A tile without ink gives none, and one with nothing
 * to trim skips the second encoding.
 */
#include "media/equation_raster/tiles/cut_coverage_tiles.hpp"

#include <algorithm>
#include <utility>

#include "media/equation_raster/png/coverage_image.hpp"

namespace vt {

namespace {

// The cells' boundaries around a span of pixels [first, last]: down to the
// cell that holds first, up to the end of the cell that holds last, but not
// past the side.
struct Span {
    std::uint64_t begin;
    std::uint64_t end;
};

// For pixels 9 to 17 with cells of 8 and a side of 20, begin is 8 and the end rounds up from 18 to
// 24, then is held to 20. Begin is a multiple of the cell side, which the offset divisions in
// cut_coverage_tiles depend on.
Span whole_cells(std::uint64_t first, std::uint64_t last, std::uint64_t cell, std::uint64_t side) {
    return {cell * (first / cell), std::min(side, cell * ((last + 1 + cell - 1) / cell))};
}

// Adds in 64 bits so that the limit can be tested before narrowing: 65,530 plus 10 gives none
// rather than 4.
std::optional<std::uint16_t> advanced(std::uint16_t offset, std::uint64_t cells) {
    const std::uint64_t sum = offset + cells;
    if (sum > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(sum);
}

}  // namespace

IoResult<std::optional<CellImageTile>> cut_coverage_tiles(CellImageTile tile, std::uint16_t cell_width,
                                                          std::uint16_t cell_height, Rgb colour) {
    if (cell_width == 0 || cell_height == 0) {
        return std::unexpected(IoError::other(std::string(kInvalidCoverageRasterMessage)));
    }
    auto decoded = decode_coverage_image(tile.image);
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    const Bytes& pixels = *decoded;
    const std::uint64_t w = tile.image.width, h = tile.image.height;
    const auto inked = [](std::uint8_t v) { return v != 0; };
    // As pixels are stored row by row, the first and last inked ones give the top and bottom inked
    // rows when divided by w, but say nothing about the outermost columns. A raster without pixels
    // also returns here, before any division by w.
    const auto first = std::find_if(pixels.begin(), pixels.end(), inked);
    if (first == pixels.end()) return std::optional<CellImageTile>{};
    const auto last = std::find_if(pixels.rbegin(), pixels.rend(), inked);
    const std::uint64_t first_index = static_cast<std::uint64_t>(first - pixels.begin());
    const std::uint64_t last_index = pixels.size() - 1 - static_cast<std::uint64_t>(last - pixels.rbegin());
    const Span rows = whole_cells(first_index / w, last_index / w, cell_height, h);

    // Each row is searched only outside the range found so far, from both ends inwards. The kept
    // rows hold at least one inked pixel, so right ends above left and right - 1 below cannot
    // wrap.
    std::uint64_t left = w, right = 0;  // inked columns [left, right) over the kept rows
    for (std::uint64_t y = rows.begin; y < rows.end; ++y) {
        const std::uint8_t* row = pixels.data() + y * w;
        for (std::uint64_t x = 0; x < left; ++x) {
            if (row[x] != 0) {
                left = x;
                break;
            }
        }
        for (std::uint64_t x = w; x > right; --x) {
            if (row[x - 1] != 0) {
                right = x;
                break;
            }
        }
    }
    const Span columns = whole_cells(left, right - 1, cell_width, w);
    if (columns.begin == 0 && rows.begin == 0 && columns.end == w && rows.end == h) {
        return std::optional<CellImageTile>(std::move(tile));
    }

    const std::uint64_t cut_width = columns.end - columns.begin, cut_height = rows.end - rows.begin;
    Bytes cut;
    cut.reserve(cut_width * cut_height);
    for (std::uint64_t y = rows.begin; y < rows.end; ++y) {
        const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y * w);
        cut.insert(cut.end(), row + static_cast<std::ptrdiff_t>(columns.begin),
                   row + static_cast<std::ptrdiff_t>(columns.end));
    }
    auto image =
        encode_coverage_image(cut, static_cast<std::uint32_t>(cut_width), static_cast<std::uint32_t>(cut_height),
                              cell_width, cell_height, colour, tile.image.missing);
    if (!image) return std::unexpected(std::move(image.error()));
    // The divisions are exact: a cut starting at pixel 16 with cells 8 wide moves the column by 2.
    const auto column = advanced(tile.column, columns.begin / cell_width);
    const auto row = advanced(tile.row, rows.begin / cell_height);
    if (!column || !row) return std::unexpected(IoError::other(std::string(kTileOffsetTooLargeMessage)));
    // The encoder is given the missing flag but not this one, so it is carried over before the old
    // image is replaced.
    image->has_diagnostics = tile.image.has_diagnostics;
    tile.image = std::move(*image);
    tile.column = *column;
    tile.row = *row;
    return std::optional<CellImageTile>(std::move(tile));
}

}  // namespace vt
