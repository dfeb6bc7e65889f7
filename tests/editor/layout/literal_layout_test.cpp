// The Literal layout through the editor's state: lines break where the page
// breaks them and nowhere else, and the screen scrolls sideways to keep the
// cursor in view.
#include <gtest/gtest.h>

#include "editor/caches/current_page_layout.hpp"
#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/view/render_frame.hpp"

namespace vt {
namespace {

using test::EditorRun;

std::string paragraph() {
    std::string text;
    for (int word = 0; word < 40; ++word) text += "word" + std::to_string(word) + " ";
    return text;
}

TEST(LiteralLayout, LinesBreakAtThePageWrapPointsOnly) {
    EditorRun run(paragraph() + "[HRt]end", test::sized(30, 10));
    EditorState& state = run.state();
    state.layout_mode = LayoutMode::Literal;
    (void)run.run();
    const std::vector<std::uint32_t> wraps = page_layout(state).wrap_points(open_document(state).elements);
    ASSERT_GE(wraps.size(), 2u);
    const FlatLayout layout = refresh_screen_layout(state).flatten();
    // One line per wrap point, the paragraph's first, and the line after
    // the hard return.
    ASSERT_EQ(layout.lines.size(), wraps.size() + 2);
    for (std::size_t k = 0; k < wraps.size(); ++k) {
        EXPECT_EQ(layout.positions[wraps[k]], (LayoutPosition{static_cast<std::uint32_t>(k + 1), 0})) << k;
    }
    // The lines run past the terminal's 30 columns.
    EXPECT_GT(layout.lines[0].back().col, 30u);

    state.layout_mode = LayoutMode::Reflow;
    EXPECT_GT(refresh_screen_layout(state).line_count(), wraps.size() + 2);
}

TEST(LiteralLayout, TheScreenScrollsSidewaysToTheCursor) {
    EditorRun run(paragraph(), test::sized(30, 10));
    EditorState& state = run.state();
    state.layout_mode = LayoutMode::Literal;
    (void)run.run();
    const std::uint32_t first_wrap = page_layout(state).wrap_points(open_document(state).elements).at(0);
    // The last character of the first line.
    state.cursor = first_wrap - 2;
    ASSERT_TRUE(render_frame(state));
    const LayoutPosition cursor = refresh_screen_layout(state).position(state.cursor);
    ASSERT_GT(cursor.col, 30u);
    EXPECT_EQ(state.left_column, cursor.col - 29);
    // Back at the line's start the screen scrolls back.
    state.cursor = 0;
    ASSERT_TRUE(render_frame(state));
    EXPECT_EQ(state.left_column, 0u);
    // Reflow never scrolls sideways.
    state.left_column = 5;
    state.layout_mode = LayoutMode::Reflow;
    state.cursor = first_wrap - 2;
    ASSERT_TRUE(render_frame(state));
    EXPECT_EQ(state.left_column, 0u);
}

TEST(LiteralLayout, ScrolledRowsShowTheirTailOnTheScreen) {
    EditorRun run(paragraph() + "[|]", test::sized(30, 10));
    run.state().layout_mode = LayoutMode::Literal;
    run.keys("<Home><Home><Up><End>");
    (void)run.run();
    EditorState& state = run.state();
    const std::uint32_t left = state.left_column;
    ASSERT_GT(left, 0u);
    const FlatLayout layout = refresh_screen_layout(state).flatten();
    const std::uint32_t row = refresh_screen_layout(state).position(state.cursor).row - state.top_row;
    // The screen row holds the line's cells from the left column on.
    std::string expected;
    for (const ScreenCell& cell : layout.lines[row + state.top_row]) {
        if (cell.col >= left && cell.col < left + 30) expected += static_cast<char>(cell.ch);
    }
    std::string shown = run.screen().at(row);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace vt
