// Equations fitted into a cell area of any size and cut into tiles of whole
// cells (tile_grid). The equation is laid out once; each tile is drawn from
// that scene through the fit of the whole area with the tile's origin.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "media/equation/equation_preview.hpp"
#include "media/equation_raster/equation_image_error.hpp"
#include "media/equation_raster/path/vector_path.hpp"
#include "media/equation_raster/scene/equation_scene.hpp"
#include "media/equation_raster/tiles/cell_image_tile.hpp"
#include "media/equation_raster/tiles/tile_grid.hpp"
#include "media/graphic/rgb.hpp"

namespace vt {

// The equation fitted into an area of area_width by area_height pixels as
// render_equation_image fits an area, as tiles in grid order; tiles without
// ink are left out and the others trimmed to their inked cells, except a
// single tile covering the whole area, which is kept as drawn. Fails with the
// grid's errors, then the layout's, then the first tile's.
EquationImageResult<std::vector<CellImageTile>> render_equation_tiles(const EquationPreview& preview,
                                                                      std::uint16_t cell_width,
                                                                      std::uint16_t cell_height, Rgb colour,
                                                                      std::uint32_t area_width,
                                                                      std::uint32_t area_height);

// One tile of a fitted scene: drawn, placed at its cell offsets and trimmed;
// none when it holds no ink. A failure to trim is ImageTooLarge.
EquationImageResult<std::optional<CellImageTile>> render_equation_tile(const EquationScene& scene, const TileGrid& grid,
                                                                       const TileRect& tile, const Affine& fit,
                                                                       std::uint16_t cell_width,
                                                                       std::uint16_t cell_height, Rgb colour,
                                                                       bool has_diagnostics);

}  // namespace vt
