// The two passes over finished screen lines: centred and right-aligned rows
// shifted right, and lines holding sized text stacked into several terminal
// rows.
#pragma once

#include <cstdint>
#include <vector>

#include "document/formatting/format_values.hpp"
#include "editor/layout/layout_types.hpp"

namespace vt {

struct RowLine {
    std::vector<ScreenCell> cells;
    JustificationValue justification;
    // The limit in force when the line began: the width it is aligned in.
    std::uint32_t limit = 0;
};

// Lines justified Center, Right or Decimal move right so that their content
// (cells and the object blocks on the line) sits centred or at the right of
// the line's own limit; never left. The cells, the positions on the line and
// the blocks on it move alike, each clamped to limit - 1.
void justify_rows(std::vector<RowLine>& lines, std::vector<LayoutPosition>& positions,
                  std::vector<ObjectPlacement>& placements);

// Each line takes as many rows as its largest text scale. Positions move to
// their line's bottom row, cells to the bottom of their line less their own
// height, blocks to their first line's top; elements with cells then take
// their first cell's place again. Gives the rows.
std::vector<std::vector<ScreenCell>> stack_sized_rows(std::vector<RowLine> lines,
                                                      std::vector<LayoutPosition>& positions,
                                                      std::vector<ObjectPlacement>& placements);

// The rows of lines that need no stacking.
std::vector<std::vector<ScreenCell>> plain_rows(std::vector<RowLine> lines);

}  // namespace vt
