// The equation editor's two panes and the divider between them: stacked
// (preview above, source below) or side by side, the preview's share of
// the extent in 1/10000; moving the divider by a cell or to the pointer.
#pragma once

#include <cstdint>
#include <optional>

#include "editor/workers/shown_viewport.hpp"

namespace vt {

inline constexpr std::uint32_t kInitialSplitRatio = 6667;

struct SplitGeometry {
    CellRect first;   // the preview: top or left
    CellRect second;  // the source: bottom or right; takes clicks
    CellRect divider;
    friend bool operator==(const SplitGeometry&, const SplitGeometry&) = default;
};

SplitGeometry split_pane_geometry(std::uint32_t ratio, bool side_by_side, std::uint16_t width, std::uint16_t height);

// The ratio with the divider one cell towards the end (right or down) or
// the start; unchanged when the extent is under 2 cells.
std::uint32_t split_ratio_at(std::uint32_t ratio, bool side_by_side, std::uint16_t width, std::uint16_t height,
                             bool towards_end);

// The ratio that puts the divider under the pointer; none when the extent
// is under 2 cells.
std::optional<std::uint32_t> split_ratio_for_pointer(bool side_by_side, std::uint16_t width, std::uint16_t height,
                                                     std::uint16_t column, std::uint16_t row);

}  // namespace vt
