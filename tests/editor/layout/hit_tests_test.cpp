#include "editor/layout/hit_tests.hpp"

#include <gtest/gtest.h>

#include "editor/harness/layout_fixture.hpp"

namespace vt {
namespace {

ScreenLayout lay_out(std::string_view notation, std::uint32_t width = 20, LayoutSettings settings = {}) {
    return test::lay_out_fixture(notation, width, settings);
}

TEST(HitTests, VerticalMoves) {
    const ScreenLayout layout = lay_out("abcdef[HRt]ab[HRt]abcdef");
    EXPECT_EQ(vertical_move_target(layout, 4, 1, 4, true), 9u);  // the short line's last position
    EXPECT_EQ(vertical_move_target(layout, 9, 2, 4, true), 14u);
    EXPECT_EQ(vertical_move_target(layout, 14, 0, 4, false), 4u);
    EXPECT_EQ(vertical_move_target(layout, 2, 0, 2, false), 2u);   // nothing above the first line
    EXPECT_EQ(vertical_move_target(layout, 16, 2, 2, true), 16u);  // nothing below the last
    EXPECT_EQ(vertical_move_target(layout, 4, 7, 0, true), 10u);   // beyond the last row: its nearest
}

TEST(HitTests, ObjectsComeFirst) {
    test::FixedRenders renders;
    renders.add("e", RenderedObjectSize{4, 40, 60});  // 4 columns, 3 rows of 10 x 20 cells
    const LayoutSettings settings = renders.settings();
    // a on row 0, the block on rows 1 to 3 (columns 8 to 11), b on row 4.
    const ScreenLayout layout = lay_out("a[Equation: e]b", 20, settings);
    ASSERT_EQ(layout.position(1).row, 1u);
    EXPECT_EQ(vertical_move_target(layout, 0, 2, 0, true), 1u);
    EXPECT_EQ(element_at_cell(layout, 3, 10), 1u);
    EXPECT_EQ(element_at_cell(layout, 4, 0), 2u);
}

TEST(HitTests, Clicks) {
    const ScreenLayout layout = lay_out("abc[HRt]de");
    EXPECT_EQ(element_at_cell(layout, 0, 1), 1u);
    EXPECT_EQ(element_at_cell(layout, 0, 15), 3u);  // right of the line: its nearest position
    EXPECT_EQ(element_at_cell(layout, 9, 1), 5u);   // below everything: the nearest row, then column
    EXPECT_EQ(element_at_cell(lay_out(""), 3, 3), 0u);
    // Sized text: a click on the lower row of a two-row character finds it
    // on the line above.
    LayoutSettings sizing;
    sizing.text_sizing = true;
    const ScreenLayout sized = lay_out("[Large On]A[Large Off]b", 20, sizing);
    EXPECT_EQ(element_at_cell(sized, 1, 1), 1u);
    EXPECT_EQ(element_at_cell(sized, 0, 0), 1u);
}

}  // namespace
}  // namespace vt
