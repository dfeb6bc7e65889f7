/*
 * Combines laid-out boxes into larger ones. Each block measures its inputs in 64 bits, rejects
 * sides over the limit, and only then narrows to 32 bits and moves the items with append_box,
 * which shifts them from their own box's corner to the new one's. The ascent is worked out along
 * with the size, because an enclosing join or grid row lines boxes up by it. Blocks that draw
 * strokes of their own add them after the moved items, and non-empty results end in
 * check_box_limits.
 */
#include "media/equation_raster/layout/box_blocks.hpp"

#include <algorithm>
#include <utility>

namespace vt {

namespace {

std::int32_t i32(std::int64_t v) { return static_cast<std::int32_t>(v); }

std::size_t item_count(const std::vector<LayoutBox>& boxes) {
    std::size_t n = 0;
    for (const LayoutBox& b : boxes) n += b.items.size();
    return n;
}

}  // namespace

LayoutResult join_boxes(std::vector<LayoutBox>&& boxes) {
    LayoutBox out;
    if (boxes.empty()) return out;
    // The maxima over the boxes (a depth may be negative: a grid without
    // rows sits above its baseline).
    std::int64_t ascent = boxes.front().ascent;
    // Starting from the first box rather than from 0 keeps the depth negative when every box ends
    // above its baseline.
    std::int64_t depth = std::int64_t{boxes.front().height} - boxes.front().ascent;
    std::int64_t width = 0;
    for (const LayoutBox& b : boxes) {
        ascent = std::max<std::int64_t>(ascent, b.ascent);
        depth = std::max<std::int64_t>(depth, std::int64_t{b.height} - b.ascent);
        width += b.width;
    }
    const std::int64_t height = ascent + depth;
    // The narrowing casts below depend on this check. With ascent 10, height 14 beside ascent 6,
    // height 16, the depths are 4 and 10, so the joined height is 10 + 10 = 20.
    if (!side_fits(width) || !side_fits(height) || item_count(boxes) > kMaxBoxItems) return image_too_large();
    out.width = i32(width);
    out.height = i32(height);
    out.ascent = i32(ascent);
    out.align = boxes.front().align;
    out.items.reserve(item_count(boxes));
    std::int64_t x = 0;
    for (LayoutBox& b : boxes) {
        // Lowering a box by the difference in ascents puts its baseline on the common one: ascent
        // 6 in a joined ascent of 10 moves down by 4.
        const std::int32_t dx = i32(x), dy = out.ascent - b.ascent;
        x += b.width;
        append_box(out.items, std::move(b), dx, dy);
    }
    return check_box_limits(std::move(out));
}

// From top to bottom: numerator, one gap, the bar's line, two gaps, denominator. At size 128 the
// gap is 16, so a 100 by 60 numerator over a 140 by 80 denominator gives width 172, height 188 and
// the bar at y 76. The numerator starts at x 36 and the denominator at y 108.
LayoutResult stack_fraction(LayoutBox&& numerator, LayoutBox&& denominator, std::int32_t size, bool bar) {
    const std::int64_t g = layout_gap(size);
    const std::int64_t m = std::max(numerator.width, denominator.width);
    const std::int64_t width = m + 2 * g;
    if (!side_fits(width)) return image_too_large();
    const std::int64_t height = std::int64_t{numerator.height} + 3 * g + denominator.height;
    if (!side_fits(height)) return image_too_large();
    LayoutBox out;
    out.width = i32(width);
    out.height = i32(height);
    const std::int64_t bar_y = std::int64_t{numerator.height} + g;
    // The baseline lies size / 4 below the bar whether or not the bar is drawn, so fractions with
    // and without one line up.
    out.ascent = i32(bar_y + size / 4);
    out.align = BoxAlign::Center;
    const std::int32_t numerator_height = numerator.height;
    const std::int32_t nx = i32(g + align_offset(numerator, m));
    const std::int32_t dx = i32(g + align_offset(denominator, m));
    out.items.reserve(numerator.items.size() + denominator.items.size() + 1);
    append_box(out.items, std::move(numerator), nx, 0);
    append_box(out.items, std::move(denominator), dx, i32(numerator_height + 3 * g));
    // End points are inclusive, hence width - 1; the bar also spans the side gaps.
    if (bar) push_rule(out.items, 0, i32(bar_y), out.width - 1, i32(bar_y), size);
    return check_box_limits(std::move(out));
}

LayoutResult attach_scripts(LayoutBox&& base, std::optional<LayoutBox>&& subscript,
                            std::optional<LayoutBox>&& superscript, bool limits, std::int32_t size) {
    const std::int64_t g = layout_gap(size);
    LayoutBox out;
    out.align = BoxAlign::Center;
    std::int32_t bx = 0, by = 0, px = 0, py = 0, sx = 0, sy = 0;
    if (limits) {
        std::int64_t w = base.width;
        if (subscript) w = std::max<std::int64_t>(w, subscript->width);
        if (superscript) w = std::max<std::int64_t>(w, superscript->width);
        // A missing script takes its gap with it, so a base without a superscript stays at the
        // top.
        const std::int64_t top = superscript ? superscript->height + g : 0;
        const std::int64_t height = top + base.height + (subscript ? g + subscript->height : 0);
        if (!side_fits(w) || !side_fits(height)) return image_too_large();
        out.width = i32(w);
        out.height = i32(height);
        out.ascent = i32(top + base.ascent);
        bx = align_offset(base, w);
        by = i32(top);
        if (superscript) px = align_offset(*superscript, w);
        if (subscript) {
            sx = align_offset(*subscript, w);
            sy = i32(top + base.height + g);
        }
    } else {
        const std::int64_t a = base.ascent;
        // Puts the superscript's baseline 3/5 of the size above the base's. At size 128 with base
        // ascent 100 and script ascent 50 this is 100 - 76 - 50 = -26, a top edge above the base's
        // own.
        const std::int64_t ps = superscript ? a - 3 * std::int64_t{size} / 5 - superscript->ascent : 0;
        // The subscript is placed by its top edge, a fifth of the size above the baseline, and not
        // by its ascent.
        const std::int64_t ss = a - size / 5;
        // Pushes everything down when the superscript rises above the base, so that its top lands
        // on row 0. In the example above the shift is 26, the base moves to y 26 and the ascent
        // becomes 126.
        const std::int64_t shift = std::max<std::int64_t>(-ps, 0);
        std::int64_t height = base.height;
        if (subscript) height = std::max(height, ss + subscript->height);
        if (superscript) height = std::max(height, ps + superscript->height);
        height += shift;
        const std::int64_t script_width =
            std::max(subscript ? subscript->width : 0, superscript ? superscript->width : 0);
        const std::int64_t width = std::int64_t{base.width} + g + script_width;
        if (!side_fits(width) || !side_fits(height)) return image_too_large();
        out.width = i32(width);
        out.height = i32(height);
        out.ascent = i32(a + shift);
        by = i32(shift);
        // Both scripts start at the same x, so the wider one decides the width.
        px = sx = i32(base.width + g);
        py = i32(shift + ps);
        sy = i32(shift + ss);
    }
    append_box(out.items, std::move(base), bx, by);
    if (superscript) append_box(out.items, std::move(*superscript), px, py);
    if (subscript) append_box(out.items, std::move(*subscript), sx, sy);
    return check_box_limits(std::move(out));
}

LayoutResult place_accent(int kind, LayoutBox&& box, std::int32_t size) {
    // The height of the band added above the box. With the minimum of 3, e below is at least 2
    // even at tiny sizes, so slanted accents keep some slope.
    const std::int32_t a = std::max(size / 3, 3);
    const std::int32_t g = layout_gap(size);
    if (!side_fits(box.width) || !side_fits(std::int64_t{a} + box.height)) return image_too_large();
    LayoutBox out;
    out.width = box.width;
    out.height = a + box.height;
    out.ascent = a + box.ascent;
    out.align = BoxAlign::Center;
    // Accents use rows 0 to e, leaving one gap above the box. At size 128 and width 100: a = 42, g
    // = 16, e = 26, d = 50, last = 99 and h = 21, so the acute runs from (29, 26) to (71, 0).
    const std::int32_t e = a - g, d = box.width / 2, last = box.width - 1, h = a / 2, v = g;
    const std::int32_t quarter = box.width / 4;
    append_box(out.items, std::move(box), 0, a);
    auto rule = [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        push_rule(out.items, x0, y0, x1, y1, size);
    };
    auto dot = [&](std::int32_t x, std::int32_t y) { rule(x, y, x, y); };
    switch (kind) {
        case 0: rule(d - h, e, d + h, 0); break;  // acute
        case 1: rule(0, e, last, e); break;       // bar
        case 2:                                   // breve
        case 3:                                   // check
            rule(0, 0, d, e);
            rule(d, e, last, 0);
            break;
        case 4:  // circle
            rule(d, 0, d + h, h);
            rule(d + h, h, d, e);
            rule(d, e, d - h, h);
            rule(d - h, h, d, 0);
            break;
        case 5: dot(d, e); break;
        case 6:
            dot(d - v, e);
            dot(d + v, e);
            break;
        case 7:
            dot(d - 2 * v, e);
            dot(d, e);
            dot(d + 2 * v, e);
            break;
        case 8: rule(d - h, 0, d + h, e); break;  // grave
        case 9:                                   // hat
            rule(0, e, d, 0);
            rule(d, 0, last, e);
            break;
        case 10:  // tilde
            rule(0, e, quarter, 0);
            // At width 100 and size 128 the tilde's corners are (0, 26), (25, 0), (74, 26) and
            // (99, 0).
            rule(quarter, 0, (d + last) / 2, e);
            rule((d + last) / 2, e, last, 0);
            break;
        case 11:  // vector
            rule(0, e, last, e);
            rule(last - a, 0, last, e);
            break;
        // An unknown kind draws nothing but still reserves the band.
        default: break;
    }
    return check_box_limits(std::move(out));
}

// Works in two passes: the first finds column widths and each row's ascent and depth, the second
// moves the cells into place. Only the second changes the cells, so the limits can be checked in
// between.
LayoutResult layout_grid(std::vector<std::vector<LayoutBox>>&& rows, std::int32_t column_gap, std::int32_t size) {
    const std::int64_t g = layout_gap(size);
    std::size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    std::vector<std::int64_t> column_width(columns, 0);
    std::vector<std::int64_t> row_ascent(rows.size(), 0), row_depth(rows.size(), 0);
    std::size_t items = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        bool first = true;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const LayoutBox& cell = rows[r][c];
            column_width[c] = std::max<std::int64_t>(column_width[c], cell.width);
            const std::int64_t depth = std::int64_t{cell.height} - cell.ascent;
            // The first cell sets the values instead of competing with 0, which would hide a
            // negative depth. A row without cells stays at 0 but still takes a row gap.
            row_ascent[r] = first ? cell.ascent : std::max<std::int64_t>(row_ascent[r], cell.ascent);
            row_depth[r] = first ? depth : std::max(row_depth[r], depth);
            first = false;
            items += cell.items.size();
        }
    }
    std::int64_t width = 0, height = 0;
    for (const std::int64_t w : column_width) width += w;
    // The count is unsigned, so subtracting 1 from zero columns would wrap around; the same holds
    // for rows below.
    if (columns > 0) width += std::int64_t{column_gap} * static_cast<std::int64_t>(columns - 1);
    for (std::size_t r = 0; r < rows.size(); ++r) height += row_ascent[r] + row_depth[r];
    if (!rows.empty()) height += g * static_cast<std::int64_t>(rows.size() - 1);
    if (!side_fits(width)) return image_too_large();
    if (!side_fits(height) || items > kMaxBoxItems) return image_too_large();
    LayoutBox out;
    out.width = i32(width);
    out.height = i32(height);
    // Puts the middle size / 4 above the baseline, the height at which fractions have their bar.
    // An empty grid at size 128 has height 0 and ascent 32, hence a depth of -32.
    out.ascent = i32(height / 2 + size / 4);
    out.align = BoxAlign::Center;
    out.items.reserve(items);
    std::int64_t top = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::int64_t x = 0;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            LayoutBox& cell = rows[r][c];
            const std::int32_t cx = i32(x + align_offset(cell, column_width[c]));
            // Cells of a row share a baseline: with ascents 80 and 50 the second cell starts 30
            // lower.
            const std::int32_t cy = i32(top + row_ascent[r] - cell.ascent);
            append_box(out.items, std::move(cell), cx, cy);
            x += column_width[c] + column_gap;
        }
        top += row_ascent[r] + row_depth[r] + g;
    }
    return check_box_limits(std::move(out));
}

}  // namespace vt
