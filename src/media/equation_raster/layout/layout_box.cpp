/*
 * Holds the arithmetic and item handling shared by the layout blocks: style scaling, gaps,
 * alignment, and moving items from one box into another. Items carry coordinates relative to their
 * box, so append_box shifts them before handing them over. check_box_limits is the final gate for
 * a finished box.
 */
#include "media/equation_raster/layout/layout_box.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace vt {

namespace {

// Items can lie a little outside their box (a script above a short base), so
// a move is clamped rather than allowed to overflow.
std::int32_t moved(std::int32_t v, std::int32_t d) {
    // The sum is taken in 64 bits, so it cannot overflow before the clamp.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{v} + d, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

LayoutStyle reduced_style(const LayoutStyle& style) {
    // Multiplies before dividing to keep precision: the root style 64, 128 becomes 44, 89. The
    // minimums stop nested scripts from shrinking to nothing.
    return {std::max(style.en * 7 / 10, 4), std::max(style.size * 7 / 10, 7), style.bold, style.italic};
}

LayoutStyle enlarged_style(const LayoutStyle& style) {
    return {style.en * 3 / 2, style.size * 3 / 2, style.bold, style.italic};
}

std::int32_t layout_gap(std::int32_t size) { return std::max(size / 8, 1); }

std::int32_t rule_thickness(std::int32_t size) { return std::max(size / 32, 1); }

std::int32_t align_offset(const LayoutBox& box, std::int64_t w) {
    // A box wider than its slot gets no room and starts at 0, whatever its alignment.
    const std::int64_t room = std::max<std::int64_t>(w - box.width, 0);
    switch (box.align) {
        case BoxAlign::Left: return 0;
        case BoxAlign::Center: return static_cast<std::int32_t>(room / 2);
        case BoxAlign::Right: return static_cast<std::int32_t>(room);
    }
    return 0;
}

void offset_items(std::vector<LayoutItem>& items, std::int32_t dx, std::int32_t dy) {
    if (dx == 0 && dy == 0) return;
    for (LayoutItem& item : items) {
        if (auto* g = std::get_if<GlyphItem>(&item)) {
            g->x = moved(g->x, dx);
            g->y = moved(g->y, dy);
        } else if (auto* s = std::get_if<StretchedGlyphItem>(&item)) {
            s->x = moved(s->x, dx);
            s->y = moved(s->y, dy);
        } else if (auto* r = std::get_if<RuleItem>(&item)) {
            r->x0 = moved(r->x0, dx);
            r->y0 = moved(r->y0, dy);
            r->x1 = moved(r->x1, dx);
            r->y1 = moved(r->y1, dy);
        }
    }
}

void append_box(std::vector<LayoutItem>& items, LayoutBox&& box, std::int32_t dx, std::int32_t dy) {
    offset_items(box.items, dx, dy);
    // An empty list takes over the box's whole vector instead of moving items one at a time.
    if (items.empty()) {
        items = std::move(box.items);
    } else {
        items.insert(items.end(), std::make_move_iterator(box.items.begin()), std::make_move_iterator(box.items.end()));
    }
}

void push_rule(std::vector<LayoutItem>& items, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
               std::int32_t size) {
    items.push_back(RuleItem{x0, y0, x1, y1, rule_thickness(size)});
}

LayoutResult check_box_limits(LayoutBox&& box) {
    // Fractions, scripts and accents check only their sides beforehand, so their item limit is
    // enforced here, with added rules counted.
    if (!side_fits(box.width) || !side_fits(box.height) || box.items.size() > kMaxBoxItems) return image_too_large();
    return std::move(box);
}

}  // namespace vt
