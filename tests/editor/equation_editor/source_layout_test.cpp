// The source pane's layout: wrapping, line feeds, pictures of controls, the
// cursor's place, scrolling to the cursor, and the index under a click.
#include "editor/equation_editor/source_layout.hpp"

#include <gtest/gtest.h>

namespace vt {
namespace {

// Checks how source text is laid out on a grid of cells and how that layout is read back. Wrapping
// gives a place, column then line, to each index of the source and one more to its end, along with
// the cells to draw and the cursor's place. The scroll test finds the first line shown from the
// cursor's line and the pane height, and the click test goes from a screen cell back to an index,
// scrolling included. This helper keeps just the places, so its cursor index of 0 has no bearing
// on the result.
std::vector<SourcePlace> places(std::u32string_view source, std::uint16_t width) {
    return wrap_source_lines(source, 0, width).places;
}

TEST(SourceLayout, WrapsAtTheWidthAndBreaksAtLineFeeds) {
    struct Case {
        const char* name;
        std::u32string source;
        std::uint16_t width;
        std::vector<SourcePlace> expected;
    };
    const std::vector<Case> cases{
        {"a full line puts the end on the next line", U"abc", 3, {{0, 0}, {1, 0}, {2, 0}, {0, 1}}},
        {"the fourth character wraps", U"abcd", 3, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"a line feed takes its place at the line's end and makes no cell",
         U"ab\nc",
         5,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"a line feed after a full line keeps its column inside the pane",
         U"ab\n",
         2,
         {{0, 0}, {1, 0}, {1, 0}, {0, 1}}},
        {"a wide character wraps as a whole", U"a\u6f22", 2, {{0, 0}, {0, 1}, {0, 2}}},
        {"a wide character in a one-column pane is a replacement", U"\u6f22b", 1, {{0, 0}, {0, 1}, {0, 2}}},
        {"a zero width of 0 counts as 1", U"ab", 0, {{0, 0}, {0, 1}, {0, 2}}},
        {"a combining mark never wraps", U"ab\u0301", 2, {{0, 0}, {1, 0}, {1, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(places(c.source, c.width), c.expected);
    }
}

TEST(SourceLayout, CellsShowControlsAsPictures) {
    const SourceLayout layout = wrap_source_lines(U"a\tb\x7f\n\u6f22", 1, 1);
    const std::vector<SourceCell> expected{
        {U'a', 0, 0}, {U'\u2409', 0, 1}, {U'b', 0, 2}, {U'\uFFFD', 0, 3}, {U'\uFFFD', 0, 4}};
    EXPECT_EQ(layout.cells, expected);
    EXPECT_EQ(layout.cursor, (SourcePlace{0, 1}));
    // The cursor at or past the end sits at the end.
    EXPECT_EQ(wrap_source_lines(U"ab", 7, 10).cursor, (SourcePlace{2, 0}));
}

TEST(SourceLayout, ThePaneScrollsToTheCursorLine) {
    EXPECT_EQ(first_visible_line(2, 3), 0u);
    EXPECT_EQ(first_visible_line(3, 3), 1u);
    EXPECT_EQ(first_visible_line(9, 1), 9u);
    EXPECT_EQ(first_visible_line(9, 0), 9u);
}

TEST(SourceLayout, ClicksFindTheNearestIndex) {
    // The pane covers screen columns 10 to 13 and rows 5 and 6; clicks are given in screen cells,
    // so column 11 is the pane's column 1.
    const CellRect pane{10, 5, 4, 2};
    struct Case {
        const char* name;
        std::u32string source;
        std::size_t cursor;
        std::uint16_t column;
        std::uint16_t row;
        std::optional<std::size_t> expected;
    };
    // In the tie case the click is at pane column 3. The "d" (index 3) is there, and so is the
    // line feed (index 4), held inside the full line, so the lower index is expected.
    const std::vector<Case> cases{
        {"on a character", U"abc\ndef", 0, 11, 5, 1},
        {"right of a line: the line feed ending it", U"ab\ncd", 0, 13, 5, 2},
        {"right of the last line: the end", U"ab\ncd", 0, 13, 6, 5},
        {"left of the pane counts as column 0", U"ab\ncd", 0, 0, 6, 3},
        {"below the last line: the nearest line wins before the column", U"ab", 0, 10, 6, 0},
        {"a full tie goes to the earlier index: the last character and the line feed after it", U"abcd\nx", 0, 13, 5,
         3},
        // Scrolled so that the cursor line (line 3) is the last row: the
        // pane shows lines 2 and 3; a click above counts from line 2.
        {"scrolled: the first visible line is the cursor line less the pane height", U"a\nb\nc\nd", 7, 10, 5, 4},
        {"scrolled: a click above the pane counts from the first visible line", U"a\nb\nc\nd", 7, 10, 0, 4},
        {"an empty source", U"", 0, 10, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(source_position_at_cell(c.source, c.cursor, pane, c.column, c.row), c.expected);
    }
}

}  // namespace
}  // namespace vt
