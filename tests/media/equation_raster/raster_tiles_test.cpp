// Cutting objects into tiles of whole cells: the grid, trimming a tile to
// its inked cells, and equations fitted into an area drawn as tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/equation/equation_preview.hpp"
#include "media/equation_raster/coverage_view.hpp"
#include "media/equation_raster/png/coverage_image.hpp"
#include "media/equation_raster/scene/render_equation.hpp"
#include "media/equation_raster/tiles/cut_coverage_tiles.hpp"
#include "media/equation_raster/tiles/equation_tiles.hpp"
#include "media/equation_raster/tiles/tile_grid.hpp"

namespace vt {
namespace {

constexpr Rgb kInk{20, 20, 20};
// Zero sides and areas of too many cells share the first error; tiles beyond the pixel limits give
// the second.
const EquationImageError kZero = EquationImageError::invalid_cell_size();
const EquationImageError kLarge = EquationImageError::image_too_large();

TEST(TileGrid, TileSizesFromTheCellSizeAndTheArea) {
    struct Case {
        std::uint16_t cw, ch;
        std::uint32_t aw, ah;
        std::uint32_t tw, th, columns, rows;
    };
    // The width is settled first: as many whole cells as fit 4096 pixels, at least one, cut to the
    // area. The height then takes whole cells within both 4096 pixels and 8,388,608 divided by
    // that width. For the 1 x 1 cell this gives 4096 x 2048, and 65535 / 4096 and 65535 / 2048
    // round up to 16 columns and 32 rows. In the last row the area is smaller than one cell, and
    // the tile shrinks to the area.
    const Case cases[] = {
        {10, 20, 1000, 400, 1000, 400, 1, 1},   // narrower than the 409 cells that fit 4096
        {10, 20, 5000, 400, 4090, 400, 2, 1},   // 409 cells, then the rest
        {8, 16, 4096, 4096, 4096, 2048, 1, 2},  // 8,388,608 / 4096 = 2048 rows of pixels
        {5000, 16, 5000, 16, 5000, 16, 1, 1},   // at least one cell, even past 4096
        {1, 1, 65535, 65535, 4096, 2048, 16, 32},
        {10, 20, 160, 5000, 160, 4080, 1, 2},  // narrow: 4096 pixels high, in whole cells
        {4096, 1500, 4096, 1600, 4096, 1500, 1, 2},
        {3, 7, 1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const auto grid = tile_grid(c.cw, c.ch, c.aw, c.ah);
        ASSERT_TRUE(grid.has_value()) << c.aw << "x" << c.ah;
        EXPECT_EQ(grid->tile_width, c.tw) << c.aw << "x" << c.ah;
        EXPECT_EQ(grid->tile_height, c.th) << c.aw << "x" << c.ah;
        EXPECT_EQ(grid->columns(), c.columns) << c.aw << "x" << c.ah;
        EXPECT_EQ(grid->rows(), c.rows) << c.aw << "x" << c.ah;
    }
}

TEST(TileGrid, RefusesZeroSidesAndAreasOrTilesTooLarge) {
    struct Case {
        std::uint16_t cw, ch;
        std::uint32_t aw, ah;
        EquationImageError error;
    };
    // An area may span at most 65535 cells each way, the range of a tile's 16-bit cell offsets.
    // The last row has both sides within 8192 and fails on the pixel count alone: since a tile
    // can't be smaller than a cell, such a cell can't be split further.
    const Case cases[] = {
        {0, 16, 100, 100, kZero},         {8, 0, 100, 100, kZero},    {8, 16, 0, 100, kZero},
        {8, 16, 100, 0, kZero},           {1, 16, 65536, 100, kZero},  // 65,536 cells wide
        {8, 1, 100, 65536, kZero},                                     // 65,536 cells high
        {2, 16, 131071, 16, kZero},                                    // 65,535.5 cells, rounded up
        {9000, 16, 9000, 16, kLarge},                                  // one cell wider than 8192
        {16, 9000, 16, 9000, kLarge},                                  // one cell taller than 8192
        {8000, 8000, 8000, 8000, kLarge},                              // 64,000,000 pixels in one cell
    };
    for (const Case& c : cases) {
        const auto grid = tile_grid(c.cw, c.ch, c.aw, c.ah);
        ASSERT_FALSE(grid.has_value()) << c.cw << "x" << c.ch << " " << c.aw << "x" << c.ah;
        EXPECT_EQ(grid.error(), c.error) << c.cw << "x" << c.ch << " " << c.aw << "x" << c.ah;
    }
    // 131070 / 2 is exactly 65535 cells, the widest area accepted; one pixel more, as in the
    // table, starts another cell.
    EXPECT_TRUE(tile_grid(2, 16, 131070, 16).has_value());
}

TEST(TileGrid, TilesInRowsFromTheTopEachFromTheLeft) {
    const auto grid = tile_grid(10, 20, 5000, 5000);
    ASSERT_TRUE(grid.has_value());
    // 4090 wide, so 2050 = 8,388,608 / 4090 rounded down to cells: 2040.
    ASSERT_EQ(grid->count(), 6u);
    // The tiles in the last column and row take what remains: 5000 - 4090 = 910 wide and 5000 - 2
    // * 2040 = 920 high. Offsets stay multiples of the full tile size.
    const std::vector<TileRect> expected = {
        {0, 0, 4090, 2040},      {4090, 0, 910, 2040}, {0, 2040, 4090, 2040},
        {4090, 2040, 910, 2040}, {0, 4080, 4090, 920}, {4090, 4080, 910, 920},
    };
    for (std::uint64_t i = 0; i < grid->count(); ++i) EXPECT_EQ(grid->tile(i), expected[i]) << i;
    // A tile covers the area only if it starts at the origin and has the area's full size;
    // starting in the corner isn't enough.
    EXPECT_FALSE(grid->covers_area(expected[0]));
    EXPECT_TRUE(grid->covers_area({0, 0, 5000, 5000}));
}

// A coverage tile drawn from text rows: '#' full ink, '+' some ink, '.'
// none.
CellImageTile tile_of(const std::vector<std::string>& rows, std::uint16_t cw, std::uint16_t ch,
                      std::uint16_t column = 0, std::uint16_t row = 0, bool missing = false) {
    // One byte per pixel, row after row. The width is taken from the first row, so the rows must
    // be equally long and there must be at least one.
    Bytes pixels;
    for (const std::string& r : rows) {
        for (const char c : r) pixels.push_back(c == '#' ? 255 : c == '+' ? 90 : 0);
    }
    auto image = encode_coverage_image(pixels, static_cast<std::uint32_t>(rows[0].size()),
                                       static_cast<std::uint32_t>(rows.size()), cw, ch, kInk, missing);
    EXPECT_TRUE(image.has_value());
    // The encoder takes the missing flag as an argument but not this one. Setting it here lets the
    // tests see whether cutting carries it over.
    image->has_diagnostics = true;
    return {*image, column, row};
}

// Turns an image back into the notation of tile_of, so that expected results can be written as
// drawings. Every value from 1 to 254 becomes '+', which covers the 90 used for partial ink.
std::vector<std::string> rows_of(const CellImage& image) {
    const auto pixels = decode_coverage_image(image);
    EXPECT_TRUE(pixels.has_value());
    std::vector<std::string> rows;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        std::string r;
        for (std::uint32_t x = 0; x < image.width; ++x) {
            // The size_t makes the index product 64-bit on 64-bit platforms before the addition.
            const std::uint8_t v = (*pixels)[std::size_t{y} * image.width + x];
            r += v == 255 ? '#' : v == 0 ? '.' : '+';
        }
        rows.push_back(r);
    }
    return rows;
}

TEST(CutCoverageTiles, KeepsTheWholeCellsThatHoldInk) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // cells of 3 x 2 pixels
        bool blank;
        std::vector<std::string> kept;
        std::uint16_t column, row;  // the tile's own offset was 10, 20
    };
    // In the bottom-right case the ink is at pixel (8, 4), which is cell 8 / 3 = 2 across and 4 /
    // 2 = 2 down, so the offset moves from 10, 20 to 12, 22. In the partial case the third column
    // is a single pixel wide, and the kept cell stays 1 x 2 without padding. A cell counts as
    // inked even if its one marked pixel is faint.
    const Case cases[] = {
        {"no ink", {"......", "......", "......", "......"}, true, {}, 0, 0},
        {"ink in every corner cell",
         {"#....#", "......", "......", "+....#"},
         false,
         {"#....#", "......", "......", "+....#"},
         10,
         20},
        {"ink only in the bottom-right cell",
         {".........", ".........", ".........", ".........", "........+", "........."},
         false,
         {"..+", "..."},
         12,
         22},
        {"a partial cell at the right and bottom edges",
         {".......", ".......", ".......", "......#"},
         false,
         {".", "#"},
         12,
         21},
        {"columns only over the inked rows",
         {"......", "......", ".#....", "....#."},
         false,
         {".#....", "....#."},
         10,
         21},
        {"top left", {"+.....", "......", "......", "......"}, false, {"+..", "..."}, 10, 20},
    };
    for (const Case& c : cases) {
        // The tile starts with both flags set and a non-zero offset, so a cut that rebuilt the
        // tile without them would show up below.
        const auto cut = cut_coverage_tiles(tile_of(c.rows, 3, 2, 10, 20, true), 3, 2, kInk);
        ASSERT_TRUE(cut.has_value()) << c.name;
        // There are two layers: the outer result holds a value unless cutting failed, and the
        // inner optional is empty when the tile has no ink. A blank tile is thus no error.
        ASSERT_EQ(!cut->has_value(), c.blank) << c.name;
        if (c.blank) continue;
        const CellImageTile& tile = **cut;
        EXPECT_EQ(rows_of(tile.image), c.kept) << c.name;
        EXPECT_EQ(tile.column, c.column) << c.name;
        EXPECT_EQ(tile.row, c.row) << c.name;
        EXPECT_TRUE(tile.image.missing) << c.name;
        EXPECT_TRUE(tile.image.has_diagnostics) << c.name;
        // The cell counts must describe the trimmed image, rounded up: a width of 1 gives (1 + 2)
        // / 3 = 1 column.
        EXPECT_EQ(tile.image.columns, (tile.image.width + 2) / 3) << c.name;
        EXPECT_EQ(tile.image.rows, (tile.image.height + 1) / 2) << c.name;
    }
}

TEST(CutCoverageTiles, AnUntrimmedTileIsReturnedAsItWas) {
    const CellImageTile tile = tile_of({"#..", "..+"}, 3, 2, 4, 5);
    // The tile is a single cell with ink, so there is nothing to trim. The ink passed here differs
    // from the one the tile was encoded with, and equality shows that it had no effect on the
    // result.
    const auto cut = cut_coverage_tiles(tile, 3, 2, Rgb{1, 2, 3});
    ASSERT_TRUE(cut.has_value() && cut->has_value());
    EXPECT_EQ(**cut, tile);
}

TEST(CutCoverageTiles, Errors) {
    // An offset pushed past 16 bits.
    const auto far = cut_coverage_tiles(tile_of({"......", "....#."}, 3, 1, 65535, 0), 3, 1, kInk);
    ASSERT_FALSE(far.has_value());
    EXPECT_EQ(far.error().message, "Tile offset exceeds 65535 cells");
    // The ink is in the first cell, so trimming leaves the offset at 65535. The limit applies to
    // the offset of the kept part, not to where the uncut tile ended.
    EXPECT_TRUE(cut_coverage_tiles(tile_of({"#.....", "......"}, 3, 1, 65535, 65535), 3, 1, kInk).has_value());

    CellImageTile damaged = tile_of({"#."}, 1, 1);
    // The stored size now disagrees with the two-pixel-wide PNG, which must be refused when
    // decoding.
    damaged.image.width = 3;
    const auto unreadable = cut_coverage_tiles(damaged, 1, 1, kInk);
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_EQ(unreadable.error().message, "Invalid internal equation raster");

    // Pixel positions are divided by the cell sides to find the inked cells, so a zero side has to
    // be turned away first.
    const auto zero = cut_coverage_tiles(tile_of({"#."}, 1, 1), 0, 1, kInk);
    ASSERT_FALSE(zero.has_value());
    EXPECT_EQ(zero.error().message, "Invalid coverage raster");
}

TEST(EquationTiles, ANarrowEquationInAWideAreaIsOneTrimmedTile) {
    const auto tiles = render_equation_tiles(equation_from_source("x"), 10, 20, kInk, 5000, 400);
    ASSERT_TRUE(tiles.has_value());
    // The grid has two tiles here, 4090 and 910 pixels wide. The equation lies around x = 2500,
    // inside the first; the second is blank and is left out.
    ASSERT_EQ(tiles->size(), 1u);
    const CellImageTile& tile = (*tiles)[0];
    EXPECT_NE(tile.column, 0);
    EXPECT_LT(tile.image.width, 4090u);
    // The area is a whole number of cells in both directions, so no partial cell can remain after
    // trimming.
    EXPECT_EQ(tile.image.width % 10, 0u);
    EXPECT_EQ(tile.image.height % 20, 0u);
    // The ink is centred in the area.
    const double centre = tile.column * 10.0 + tile.image.width / 2.0;
    // Trimming to whole cells moves either edge by less than 10 pixels and so the middle by less
    // than 5; the tolerance of one cell also leaves room for rounding.
    EXPECT_NEAR(centre, 2500.0, 10.0);
}

TEST(EquationTiles, AWholeAreaTileKeepsItsMargins) {
    const EquationPreview preview = equation_from_source("a over b");
    const auto tiles = render_equation_tiles(preview, 10, 20, kInk, 1000, 400);
    ASSERT_TRUE(tiles.has_value());
    ASSERT_EQ(tiles->size(), 1u);
    const CellImageTile& tile = (*tiles)[0];
    // One tile covers the whole area here, and then it isn't trimmed, although its outer cells are
    // blank.
    EXPECT_EQ(tile.column, 0);
    EXPECT_EQ(tile.row, 0);
    // Exactly the image drawn into the whole area.
    const auto whole = render_equation_image(preview, 10, 20, kInk, PixelSize{1000, 400});
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(tile.image, *whole);
    EXPECT_EQ(test::coverage_of(tile.image).at(0, 0), 0);  // the margin is in the image
}

TEST(EquationTiles, TilesAtTheirCellOffsetsEqualTheImageOfTheWholeArea) {
    // Wide enough for two tiles side by side, small enough to draw whole.
    const EquationPreview preview = equation_from_source("a+b+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t+u+v+w");
    // The first tile is 4090 wide and the second 1910. The whole image, 6000 x 200, stays under
    // 8192 pixels a side and 8,388,608 in total, so it can be drawn in one piece for comparison.
    const std::uint32_t aw = 6000, ah = 200;
    const auto tiles = render_equation_tiles(preview, 10, 20, kInk, aw, ah);
    ASSERT_TRUE(tiles.has_value());
    ASSERT_EQ(tiles->size(), 2u);
    const auto whole = render_equation_image(preview, 10, 20, kInk, PixelSize{aw, ah});
    ASSERT_TRUE(whole.has_value());
    // The tiles are trimmed, so this checks their offsets as well as their pixels: a glyph
    // crossing the seam at x = 4090 must continue exactly. Comparing inside EXPECT_TRUE also keeps
    // a failure from printing 1.2 million pixel values.
    EXPECT_TRUE(test::paste_tiles(*tiles, aw, ah, 10, 20).pixels == test::coverage_of(*whole).pixels);
}

TEST(EquationTiles, FlagsAndErrors) {
    const auto flagged = render_equation_tiles(equation_from_source("x over"), 10, 20, kInk, 5000, 400);
    ASSERT_TRUE(flagged.has_value());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(flagged->empty());
    for (const CellImageTile& tile : *flagged) EXPECT_TRUE(tile.image.has_diagnostics);

    struct Case {
        std::string source;
        std::uint16_t cw, ch;
        std::uint32_t aw, ah;
        EquationImageError error;
    };
    // The last two rows differ only in the area width. With a usable area the overlong source is
    // what fails; with width 0 the area error must come first, before the layout has been tried.
    const Case cases[] = {
        {"x", 10, 20, 400, 0, kZero},
        {"x", 0, 20, 400, 100, kZero},
        {"x", 1, 20, 65536, 100, kZero},
        {"x", 9000, 16, 9000, 16, kLarge},
        {std::string(2049, 'x'), 10, 20, 400, 100, kLarge},  // the layout's glyph budget
        {std::string(2049, 'x'), 10, 20, 0, 100, kZero},     // the area first
    };
    for (const Case& c : cases) {
        const auto tiles = render_equation_tiles(equation_from_source(c.source), c.cw, c.ch, kInk, c.aw, c.ah);
        ASSERT_FALSE(tiles.has_value()) << c.aw << "x" << c.ah;
        EXPECT_EQ(tiles.error(), c.error) << c.aw << "x" << c.ah;
    }
}

}  // namespace
}  // namespace vt
