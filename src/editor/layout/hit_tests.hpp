// Screen geometry to element indexes, in layout coordinates (screen rows
// and columns plus the scroll offsets): where a vertical move lands, and
// which element a click hits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editor/layout/screen_layout.hpp"

namespace vt {

// The element a move up or down from `index` to `target_row` lands on:
// an object block beyond the current row covering the target row first,
// else the position beyond the current row nearest the target row, then
// nearest the goal column, then the lowest index; the index unchanged when
// no position lies beyond the current row.
std::size_t vertical_move_target(const ScreenLayout& layout, std::size_t index, std::uint32_t target_row,
                                 std::uint32_t goal_column, bool down);

// The element at a cell: an object block covering it, else a cell of the
// row or of the six rows above it that spans it (sized text covers several
// rows), else the nearest position (row distance, then column distance,
// then the lowest index); 0 when fewer than two positions are recorded.
std::size_t element_at_cell(const ScreenLayout& layout, std::uint32_t row, std::uint32_t column);

}  // namespace vt
