// The result of laying out an equation node: a rectangle in integer layout
// units (x right, y down from the top-left corner) holding positioned
// drawing items, with the limits every box obeys and the small operations
// that move items between boxes.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "media/equation_raster/equation_image_error.hpp"
#include "media/equation_raster/font/layout_style.hpp"

namespace vt {

// A character's glyph at the style's size, its glyph box's top-left corner
// at (x, y).
struct GlyphItem {
    char32_t character = 0;
    LayoutStyle style;
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const GlyphItem&, const GlyphItem&) = default;
};

// A character's ink box (plain style) stretched to fill a rectangle.
struct StretchedGlyphItem {
    char32_t character = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    friend bool operator==(const StretchedGlyphItem&, const StretchedGlyphItem&) = default;
};

// A straight stroke thickness wide; with both ends equal, a filled square
// with its top-left corner at the point.
struct RuleItem {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t thickness = 1;
    friend bool operator==(const RuleItem&, const RuleItem&) = default;
};

using LayoutItem = std::variant<GlyphItem, StretchedGlyphItem, RuleItem>;

// How a box sits in a wider slot of a fraction, limits stack or grid.
enum class BoxAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };

struct LayoutBox {
    std::vector<LayoutItem> items;  // drawing order, relative to the top-left corner
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t ascent = 0;  // from the top down to the baseline
    BoxAlign align = BoxAlign::Center;
    friend bool operator==(const LayoutBox&, const LayoutBox&) = default;
};

using LayoutResult = EquationImageResult<LayoutBox>;

// Limits of every box and of one equation's layout.
inline constexpr std::int64_t kMaxBoxSide = 16'777'216;
inline constexpr std::size_t kMaxBoxItems = 16'384;
inline constexpr std::uint32_t kMaxLayoutDepth = 64;
inline constexpr std::uint32_t kEquationGlyphBudget = 2048;

// The root style, and the reduced (scripts, degrees, small fractions) and
// enlarged (big operators) styles of a style.
inline constexpr LayoutStyle kRootLayoutStyle{64, 128, false, false};
LayoutStyle reduced_style(const LayoutStyle& style);
LayoutStyle enlarged_style(const LayoutStyle& style);

// The gap max(size / 8, 1) and the rule thickness max(size / 32, 1).
std::int32_t layout_gap(std::int32_t size);
std::int32_t rule_thickness(std::int32_t size);

// The x offset of a box in a slot w wide, by its alignment; never negative.
std::int32_t align_offset(const LayoutBox& box, std::int64_t w);

// Moves every item by (dx, dy): a glyph its corner, a rule both ends.
void offset_items(std::vector<LayoutItem>& items, std::int32_t dx, std::int32_t dy);

// Moves a box's items into a list, offset by (dx, dy).
void append_box(std::vector<LayoutItem>& items, LayoutBox&& box, std::int32_t dx, std::int32_t dy);

// Appends a rule of thickness max(size / 32, 1).
void push_rule(std::vector<LayoutItem>& items, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
               std::int32_t size);

// The box, or ImageTooLarge when a side exceeds 16,777,216 or it holds more
// than 16,384 items.
LayoutResult check_box_limits(LayoutBox&& box);

// Whether a side computed in 64 bits is within the limit.
constexpr bool side_fits(std::int64_t side) { return side <= kMaxBoxSide; }

}  // namespace vt
