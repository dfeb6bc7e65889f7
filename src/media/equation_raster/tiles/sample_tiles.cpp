/*
 * Asks tile_grid for the cutting of the area, then draws the text for one tile at a time in index
 * order and gathers the images; the first error ends the work and drops the tiles made so far.
 */
#include "media/equation_raster/tiles/sample_tiles.hpp"

#include <utility>

#include "media/equation_raster/tiles/tile_grid.hpp"
#include "media/fonts/font_sample.hpp"

namespace vt {

IoResult<std::vector<CellImageTile>> split_raster_tiles(const FontFace& face, std::string_view text,
                                                        std::uint16_t cell_width, std::uint16_t cell_height,
                                                        std::uint32_t area_width, std::uint32_t area_height,
                                                        Rgb colour) {
    const auto grid = tile_grid(cell_width, cell_height, area_width, area_height);
    if (!grid) return std::unexpected(IoError::other(grid.error().message()));
    std::vector<CellImageTile> tiles;
    for (std::uint64_t index = 0; index < grid->count(); ++index) {
        auto tile =
            font_sample_tile(face, text, cell_width, cell_height, area_width, area_height, colour, grid->tile(index));
        if (!tile) return std::unexpected(std::move(tile.error()));
        // The outer layer of the result is failure and the inner one is an optional image, so a
        // blank tile is skipped and the vector may be shorter than grid->count(), even empty.
        if (*tile) tiles.push_back(std::move(**tile));
    }
    return tiles;
}

}  // namespace vt
