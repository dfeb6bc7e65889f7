// One piece of an object drawn in a block of terminal cells: its image and
// where its top-left cell lies inside the object's cell area.
#pragma once

#include <cstdint>

#include "media/graphic/cell_image.hpp"

namespace vt {

struct CellImageTile {
    CellImage image;           // its columns and rows give the cells it covers
    std::uint16_t column = 0;  // cells from the area's left edge
    std::uint16_t row = 0;     // cells from the area's top edge

    friend bool operator==(const CellImageTile&, const CellImageTile&) = default;
};

}  // namespace vt
