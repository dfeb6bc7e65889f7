// The equation editor's panes: where the preview, the divider and the
// source fall for a ratio and terminal size, and how the divider moves.
#include "editor/equation_editor/split_geometry.hpp"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(SplitGeometry, PanesByRatioAndSize) {
    struct Case {
        const char* name;
        std::uint32_t ratio;
        bool side_by_side;
        std::uint16_t width;
        std::uint16_t height;
        SplitGeometry expected;
    };
    const std::vector<Case> cases{
        {"80 x 24 stacked: preview rows 2-14, divider 15, source 16-22",
         6667,
         false,
         80,
         24,
         {{0, 2, 80, 13}, {0, 16, 80, 7}, {0, 15, 80, 1}}},
        {"80 columns side by side: preview 0-52, divider 53, source 54-79",
         6667,
         true,
         80,
         24,
         {{0, 2, 53, 21}, {54, 2, 26, 21}, {53, 2, 1, 21}}},
        {"a ratio of 0 still leaves the preview one row",
         0,
         false,
         80,
         24,
         {{0, 2, 80, 1}, {0, 4, 80, 19}, {0, 3, 80, 1}}},
        {"a full ratio leaves the source one row",
         10000,
         false,
         80,
         24,
         {{0, 2, 80, 19}, {0, 22, 80, 1}, {0, 21, 80, 1}}},
        {"a ratio whose product overflows the rounding counts as the whole extent",
         4'000'000'000u,
         true,
         80,
         24,
         {{0, 2, 78, 21}, {79, 2, 1, 21}, {78, 2, 1, 21}}},
        {"an extent under 2 gives no preview", 6667, false, 80, 5, {{0, 2, 80, 0}, {0, 3, 80, 1}, {0, 2, 80, 1}}},
        {"three rows: no divider row", 6667, false, 10, 3, {{0, 2, 10, 0}, {0, 2, 10, 0}, {0, 2, 10, 0}}},
        {"a zero-sized terminal", 6667, true, 0, 0, {{0, 2, 0, 0}, {0, 2, 0, 0}, {0, 2, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split_pane_geometry(c.ratio, c.side_by_side, c.width, c.height), c.expected);
    }
}

TEST(SplitGeometry, CtrlArrowsMoveTheDividerOneCell) {
    // Stacked on 80 x 24 the preview has 13 of 20 rows.
    std::uint32_t ratio = split_ratio_at(6667, false, 80, 24, true);
    EXPECT_EQ(ratio, 7000u);
    EXPECT_EQ(split_pane_geometry(ratio, false, 80, 24).divider.row, 16);
    ratio = split_ratio_at(6667, false, 80, 24, false);
    EXPECT_EQ(ratio, 6000u);
    // At the ends the divider stays one cell in.
    EXPECT_EQ(split_ratio_at(500, false, 80, 24, false), 500u);  // p = 1 -> position 0 -> raised to 1
    EXPECT_EQ(split_pane_geometry(split_ratio_at(500, false, 80, 24, false), false, 80, 24).first.height, 1);
    EXPECT_EQ(split_ratio_at(9500, false, 80, 24, true), 9500u);
    // Side by side the extent is the width less one: 79.
    EXPECT_EQ(split_ratio_at(6667, true, 80, 24, true), (54u * 10000 + 39) / 79);
    // Too small to move: unchanged.
    EXPECT_EQ(split_ratio_at(1234, false, 80, 5, true), 1234u);
}

TEST(SplitGeometry, ThePointerPlacesTheDivider) {
    EXPECT_EQ(split_ratio_for_pointer(false, 80, 24, 5, 12), std::optional<std::uint32_t>(5000));
    // Above the panes and past the end the position is kept one cell in.
    EXPECT_EQ(split_ratio_for_pointer(false, 80, 24, 5, 0), std::optional<std::uint32_t>(500));
    EXPECT_EQ(split_ratio_for_pointer(false, 80, 24, 5, 23), std::optional<std::uint32_t>(9500));
    EXPECT_EQ(split_ratio_for_pointer(true, 80, 24, 40, 3), std::optional<std::uint32_t>((40u * 10000 + 39) / 79));
    EXPECT_EQ(split_ratio_for_pointer(true, 2, 24, 1, 3), std::nullopt);
}

}  // namespace
}  // namespace vt
