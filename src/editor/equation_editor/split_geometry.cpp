/*
 * Converts the preview's share of the screen into rectangles for the panes and divider, and a
 * divider position back into a share. Nothing is stored here: callers pass the ratio in and get a
 * new one back. Both directions use the same extent and round to nearest, so a position survives
 * the round trip for extents below 10000 cells.
 */
#include "editor/equation_editor/split_geometry.hpp"

#include <algorithm>

namespace vt {

namespace {

constexpr std::uint64_t kRatioScale = 10000;
// The largest sum whose quotient by the scale is still 65535; anything above it counts as the
// whole extent before the clamp.
constexpr std::uint64_t kLargestRoundedProduct = 655'359'999;

std::uint32_t sub0(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : 0; }
std::uint16_t u16(std::uint32_t value) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(value, 65535)); }

// The extent shared by the two panes.
std::uint32_t split_extent(bool side_by_side, std::uint16_t width, std::uint16_t height) {
    // Side by side, one column goes to the divider. Stacked, four rows are set aside: two above
    // the preview, the divider and the last row.
    return side_by_side ? sub0(width, 1) : sub0(height, 4);
}

// The preview's size within the extent, at least 1 and at most extent - 1.
std::uint32_t preview_size(std::uint32_t ratio, std::uint32_t extent) {
    if (extent < 2) return 0;
    // Half the scale is added to round to nearest: ratio 6667 of 20 cells gives 138340 / 10000, so
    // 13.
    const std::uint64_t rounded = std::uint64_t{ratio} * extent + kRatioScale / 2;
    std::uint64_t size = rounded > kLargestRoundedProduct ? extent : rounded / kRatioScale;
    size = std::min<std::uint64_t>(size, extent - 1);
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(size, 1));
}

// The ratio of a divider position within the extent, the position kept
// within 1 and extent - 1.
std::optional<std::uint32_t> ratio_at_position(std::uint32_t position, std::uint32_t extent) {
    if (extent < 2) return std::nullopt;
    position = std::max<std::uint32_t>(std::min(position, extent - 1), 1);
    return static_cast<std::uint32_t>((std::uint64_t{position} * kRatioScale + extent / 2) / extent);
}

}  // namespace

SplitGeometry split_pane_geometry(std::uint32_t ratio, bool side_by_side, std::uint16_t width, std::uint16_t height) {
    const std::uint32_t extent = split_extent(side_by_side, width, height);
    const std::uint32_t p = preview_size(ratio, extent);
    const std::uint16_t body = u16(sub0(height, 3));
    SplitGeometry g;
    if (side_by_side) {
        g.first = CellRect{0, 2, u16(p), body};
        g.second = CellRect{u16(std::min<std::uint32_t>(p + 1, width)), 2, u16(extent - p), body};
        g.divider = CellRect{u16(p), 2, static_cast<std::uint16_t>(width > 0 ? 1 : 0), body};
    } else {
        g.first = CellRect{0, 2, width, u16(p)};
        // At height 24 the extent is 20 and p is 13: preview on rows 2 to 14, divider on 15,
        // source on 16 to 22. The minimum keeps the origin on the screen when there are too few
        // rows.
        g.second = CellRect{0, u16(std::min<std::uint32_t>(p + 3, sub0(height, 1))), width, u16(extent - p)};
        g.divider = CellRect{0, u16(p + 2), width, static_cast<std::uint16_t>(height > 3 ? 1 : 0)};
    }
    return g;
}

std::uint32_t split_ratio_at(std::uint32_t ratio, bool side_by_side, std::uint16_t width, std::uint16_t height,
                             bool towards_end) {
    const std::uint32_t extent = split_extent(side_by_side, width, height);
    const std::uint32_t p = preview_size(ratio, extent);
    // The step starts from the divider's cell, not from the ratio, so rounding cannot swallow it:
    // 6667 of 20 cells is 13, one further is 14, which gives 7000. At either end the position is
    // clamped and the divider stays put.
    return ratio_at_position(towards_end ? p + 1 : sub0(p, 1), extent).value_or(ratio);
}

std::optional<std::uint32_t> split_ratio_for_pointer(bool side_by_side, std::uint16_t width, std::uint16_t height,
                                                     std::uint16_t column, std::uint16_t row) {
    // The stacked preview starts at row 2, so row 15 means position 13; columns already count from
    // the preview's left edge.
    const std::uint32_t position = side_by_side ? column : sub0(row, 2);
    return ratio_at_position(position, split_extent(side_by_side, width, height));
}

}  // namespace vt
