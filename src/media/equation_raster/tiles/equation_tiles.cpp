/*
 * Draws one equation over a grid of tiles and collects those that hold ink. render_equation_tiles
 * sets up the grid, the scene and a single fit for the whole area, then calls render_equation_tile
 * for each grid index. That rasterises the tile at its own origin, converts the origin to cell
 * offsets and trims the result.
 */
#include "media/equation_raster/tiles/equation_tiles.hpp"

#include <utility>

#include "media/equation_raster/scene/render_equation.hpp"
#include "media/equation_raster/tiles/cut_coverage_tiles.hpp"

namespace vt {

EquationImageResult<std::optional<CellImageTile>> render_equation_tile(const EquationScene& scene, const TileGrid& grid,
                                                                       const TileRect& tile, const Affine& fit,
                                                                       std::uint16_t cell_width,
                                                                       std::uint16_t cell_height, Rgb colour,
                                                                       bool has_diagnostics) {
    // The transform maps to the whole area and the origin picks out the part: with tile.x = 1000,
    // ink mapped to x = 1200 appears at column 200 of this raster. With cells 10 wide the tile is
    // then placed at cell column 100.
    auto image = rasterize_equation_scene(scene, cell_width, cell_height, colour, tile.width, tile.height, fit,
                                          has_diagnostics, PixelOrigin{tile.x, tile.y});
    if (!image) return std::unexpected(image.error());
    // The grid keeps the area within 65,535 cells a side.
    CellImageTile placed{std::move(*image), static_cast<std::uint16_t>(tile.x / cell_width),
                         static_cast<std::uint16_t>(tile.y / cell_height)};
    // Returning before the trim means that a tile covering the area comes back even when it has no
    // ink.
    if (grid.covers_area(tile)) return std::optional<CellImageTile>(std::move(placed));
    auto cut = cut_coverage_tiles(std::move(placed), cell_width, cell_height, colour);
    if (!cut) return image_too_large();
    // An empty optional passes through as success and tells the caller that the tile had no ink.
    return std::move(*cut);
}

EquationImageResult<std::vector<CellImageTile>> render_equation_tiles(const EquationPreview& preview,
                                                                      std::uint16_t cell_width,
                                                                      std::uint16_t cell_height, Rgb colour,
                                                                      std::uint32_t area_width,
                                                                      std::uint32_t area_height) {
    const auto grid = tile_grid(cell_width, cell_height, area_width, area_height);
    if (!grid) return std::unexpected(grid.error());
    const auto scene = build_equation_scene(preview);
    if (!scene) return std::unexpected(scene.error());
    // Computed once from the full area; fitting each tile by itself would give every piece its own
    // scale and centre, and they would not join up.
    const Affine fit = fit_ink_into_area(scene->ink_bounds, cell_width, cell_height, {area_width, area_height});
    const bool has_diagnostics = !preview.diagnostics.empty();
    std::vector<CellImageTile> tiles;
    for (std::uint64_t index = 0; index < grid->count(); ++index) {
        auto tile = render_equation_tile(*scene, *grid, grid->tile(index), fit, cell_width, cell_height, colour,
                                         has_diagnostics);
        // One failure discards the tiles already drawn, so the caller gets the full set or an
        // error.
        if (!tile) return std::unexpected(tile.error());
        // Skipped tiles leave no gap in the vector, so an index in it need not match the grid's; a
        // tile's position comes from its column and row.
        if (*tile) tiles.push_back(std::move(**tile));
    }
    return tiles;
}

}  // namespace vt
