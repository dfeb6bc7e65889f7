// The tile grid that cuts an object's cell area into images of whole cells,
// each at most 4096 pixels wide and of at most 8,388,608 pixels, so that no
// raster drawn for an object outgrows those bounds whatever the area's size.
// Equations and font samples share it.
#pragma once

#include <cstdint>

#include "media/equation_raster/equation_image_error.hpp"

namespace vt {

// A rectangle of the area in pixels.
struct TileRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const TileRect&, const TileRect&) = default;
};

// Tiles of tile_width by tile_height pixels (multiples of the cell size
// unless the area is smaller), in rows from the top, each row from the left;
// those at the right and bottom edges are cut to the area.
struct TileGrid {
    std::uint32_t area_width = 0;
    std::uint32_t area_height = 0;
    std::uint32_t tile_width = 0;
    std::uint32_t tile_height = 0;

    std::uint32_t columns() const { return (area_width - 1) / tile_width + 1; }
    std::uint32_t rows() const { return (area_height - 1) / tile_height + 1; }
    std::uint64_t count() const { return std::uint64_t{columns()} * rows(); }
    // Tile number index in the order above; index below count().
    TileRect tile(std::uint64_t index) const;
    bool covers_area(const TileRect& tile) const { return tile.width == area_width && tile.height == area_height; }
};

// The grid of an area of area_width by area_height pixels for cells of
// cell_width by cell_height. InvalidCellSize for a zero side of a cell or the
// area or an area of more than 65,535 cells a side; ImageTooLarge when a tile
// would be over 8192 pixels a side or 8,388,608 pixels (a cell that large).
//   tile width  = min(area width, cell width * max(4096 / cell width, 1))
//   tile height = min(area height, cell height *
//                     max(min(8,388,608 / tile width, 4096) / cell height, 1))
EquationImageResult<TileGrid> tile_grid(std::uint16_t cell_width, std::uint16_t cell_height, std::uint32_t area_width,
                                        std::uint32_t area_height);

}  // namespace vt
