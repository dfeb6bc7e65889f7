// Trimming a tile of an object to the cells that hold ink.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/io_error.hpp"
#include "media/equation_raster/tiles/cell_image_tile.hpp"
#include "media/graphic/rgb.hpp"

namespace vt {

inline constexpr std::string_view kTileOffsetTooLargeMessage = "Tile offset exceeds 65535 cells";

// The tile cut down to the whole cells between its first and last inked rows
// of cells and, over those rows, its first and last inked columns of cells
// (a cell at the tile's right or bottom edge may be partial, as the tile
// already was); its column and row grow by the cells cut away at the left
// and top. None for a tile without ink; the tile itself when nothing can be
// cut. The new image keeps the tile's missing and has_diagnostics flags.
// Errors (generic kind): a zero cell side ("Invalid coverage raster"), an
// image this program did not encode ("Invalid internal equation raster"), an offset past 16 bits ("Tile offset exceeds
// 65535 cells"), or the encoder's.
IoResult<std::optional<CellImageTile>> cut_coverage_tiles(CellImageTile tile, std::uint16_t cell_width,
                                                          std::uint16_t cell_height, Rgb colour);

}  // namespace vt
