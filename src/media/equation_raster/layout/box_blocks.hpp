// The building blocks of equation layout: boxes side by side, fractions,
// scripts, accents and grids. Each takes its boxes by value, moves their
// items into the new box and fails with ImageTooLarge, before anything
// moves, when a side would exceed the limit (sums are taken in 64 bits).
#pragma once

#include <optional>
#include <vector>

#include "media/equation_raster/layout/layout_box.hpp"

namespace vt {

// Boxes on a common baseline, left to right; the first one's alignment. No
// boxes give an empty box of size 0.
LayoutResult join_boxes(std::vector<LayoutBox>&& boxes);

// Numerator over denominator, each centred (by its alignment) between gaps,
// the bar (when asked) a quarter of an em above the baseline.
LayoutResult stack_fraction(LayoutBox&& numerator, LayoutBox&& denominator, std::int32_t size, bool bar);

// Scripts above and below the base (limits) or to its right. Items in the
// order base, superscript, subscript.
LayoutResult attach_scripts(LayoutBox&& base, std::optional<LayoutBox>&& subscript,
                            std::optional<LayoutBox>&& superscript, bool limits, std::int32_t size);

// One of the twelve accents (numbered as EquationAccent) drawn with rules
// above the box.
LayoutResult place_accent(int kind, LayoutBox&& box, std::int32_t size);

// Cells in rows and columns; rows may hold fewer cells than the widest, the
// missing cells leaving their space empty. The middle sits on the math axis.
LayoutResult layout_grid(std::vector<std::vector<LayoutBox>>&& rows, std::int32_t column_gap, std::int32_t size);

}  // namespace vt
