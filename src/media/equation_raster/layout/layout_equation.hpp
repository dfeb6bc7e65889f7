// Lays out an equation tree into one box of positioned glyphs, stretched
// delimiter glyphs and rules, in integer layout units (128 to the em of the
// root). Pure apart from the glyph budget, which the caller makes for one
// equation and the whole recursion shares.
#pragma once

#include <cstdint>

#include "media/equation/equation_node.hpp"
#include "media/equation_raster/layout/layout_box.hpp"

namespace vt {

// The box of a node laid out at a style and a depth (the root at 0). Fails
// with ImageTooLarge when the nesting goes deeper than 64, more than the
// budget's glyphs are drawn, or a box exceeds its limits; there is no partial
// layout.
LayoutResult layout_equation(const EquationNode& node, const LayoutStyle& style, std::uint32_t& budget,
                             std::uint32_t depth);

// A node laid out one level deeper at the reduced style (scripts, degrees).
LayoutResult layout_script(const EquationNode& node, const LayoutStyle& style, std::uint32_t& budget,
                           std::uint32_t depth);

}  // namespace vt
