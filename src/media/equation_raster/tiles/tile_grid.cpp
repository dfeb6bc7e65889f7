/*
 * Works out one tile size for a whole area and derives the tile rectangles from it on demand, so a
 * grid holds four numbers however many tiles it has. tile_grid checks the input that TileGrid's
 * divisions rely on.
 */
#include "media/equation_raster/tiles/tile_grid.hpp"

#include <algorithm>

#include "media/equation_raster/png/coverage_image.hpp"
#include "media/equation_raster/png/coverage_png.hpp"

namespace vt {

namespace {

// The widest and tallest a tile is made, before the pixel budget.
constexpr std::uint64_t kTileSide = 4096;
constexpr std::uint64_t kMaxAreaCells = 65535;

}  // namespace

// With tiles of 4090 by 2040 on an area of 10000 by 5000 there are 3 columns, so index 5 is column
// 2 of row 1: x 8180, y 2040, width cut to 1820.
TileRect TileGrid::tile(std::uint64_t index) const {
    TileRect rect;
    rect.x = static_cast<std::uint32_t>(index % columns()) * tile_width;
    rect.y = static_cast<std::uint32_t>(index / columns()) * tile_height;
    rect.width = std::min(tile_width, area_width - rect.x);
    rect.height = std::min(tile_height, area_height - rect.y);
    return rect;
}

EquationImageResult<TileGrid> tile_grid(std::uint16_t cell_width, std::uint16_t cell_height, std::uint32_t area_width,
                                        std::uint32_t area_height) {
    if (cell_width == 0 || cell_height == 0 || area_width == 0 || area_height == 0 ||
        cells_spanned(area_width, cell_width) > kMaxAreaCells ||
        cells_spanned(area_height, cell_height) > kMaxAreaCells) {
        return std::unexpected(EquationImageError::invalid_cell_size());
    }
    const std::uint64_t cw = cell_width, ch = cell_height;
    // For cells of 10 by 20 and that area, 4096 / 10 gives 409 cells, so tw is 4090; tall is
    // 8,388,608 / 4090 = 2051, which holds 102 cells, so th is 2040.
    const std::uint64_t tw = std::min<std::uint64_t>(area_width, cw * std::max<std::uint64_t>(kTileSide / cw, 1));
    const std::uint64_t tall = std::min(kMaxRasterPixels / tw, kTileSide);
    const std::uint64_t th = std::min<std::uint64_t>(area_height, ch * std::max<std::uint64_t>(tall / ch, 1));
    // The floor of one cell above can exceed the limits: a 5000 by 2000 cell in a larger area
    // gives 10,000,000 pixels and is refused here.
    if (tw > kMaxRasterSide || th > kMaxRasterSide || tw * th > kMaxRasterPixels) return image_too_large();
    TileGrid grid;
    grid.area_width = area_width;
    grid.area_height = area_height;
    grid.tile_width = static_cast<std::uint32_t>(tw);
    grid.tile_height = static_cast<std::uint32_t>(th);
    return grid;
}

}  // namespace vt
