// The Literal layout through the editor's state: lines break where the page
// breaks them and nowhere else, everything is placed on the page's width
// counted in cells of the document's font, and the screen scrolls sideways
// to keep the cursor in view.
#include <gtest/gtest.h>

#include "document/model/format_state_at.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/pages/measure_text.hpp"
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

// The screen rows of a document in the Literal layout on a wide terminal,
// without trailing blanks, and the page's width in cells.
struct LiteralScreen {
    std::vector<std::string> rows;
    std::uint32_t page_columns = 0;
};

LiteralScreen literal_screen(const std::string& fixture) {
    EditorRun run(fixture, test::sized(160, 30));
    run.state().layout_mode = LayoutMode::Literal;
    (void)run.run();
    LiteralScreen out;
    const double cell = average_char_width(format_state_at(open_document(run.state()), 0));
    out.page_columns = static_cast<std::uint32_t>(6.5 * 7200 / cell);
    for (std::string row : run.screen()) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out.rows.push_back(row);
    }
    return out;
}

std::string blanks(std::uint32_t count) { return std::string(count, ' '); }

TEST(LiteralLayout, PlacesCentredFlushRightAndIndentedTextOnThePage) {
    const std::string title = "A Letter Concerning Terminal Word Processing";
    struct Case {
        const char* name;
        std::string fixture;
        // The first row from the page's width in cells.
        std::function<std::string(std::uint32_t)> first_row;
    };
    const Case cases[] = {
        {"centred title", "[Center]" + title + "[HRt]next",
         [&](std::uint32_t w) { return blanks((w - static_cast<std::uint32_t>(title.size())) / 2) + title; }},
        {"flush right", "[Flsh Rgt]Page 2[HRt]next", [](std::uint32_t w) { return blanks(w - 6) + "Page 2"; }},
        // An inch into 6.5.
        {"indent", "[Indent: 2\"]ab[HRt]next", [](std::uint32_t w) { return blanks(w * 1200 / 7800) + "ab"; }},
        // A soft return is a space on the page too.
        {"soft return", "the[SRt]appellate[HRt]next", [](std::uint32_t) { return std::string("the appellate"); }},
        {"hard return at a page end", "ab[HRt-SPg]next", [](std::uint32_t) { return std::string("ab"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LiteralScreen screen = literal_screen(c.fixture);
        ASSERT_GT(screen.page_columns, 40u);
        ASSERT_GE(screen.rows.size(), 2u);
        EXPECT_EQ(screen.rows[0], c.first_row(screen.page_columns));
        EXPECT_EQ(screen.rows[1], "next");
    }
}

TEST(LiteralLayout, TableTextWrapsInsideItsCell) {
    // Text wraps inside its cell; the second cell starts after its border.
    const std::string text = "Cell one has a long text that wraps inside its cell";
    const LiteralScreen table =
        literal_screen("[Tbl Def 1200 1200][Row][Cell 0]" + text + "[Cell 1]Two[Table Off]after");
    const std::uint32_t border = table.page_columns / 2 - 1;
    const std::string bar = "\u2502";
    ASSERT_GE(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].find(bar + "Two"), border) << table.rows[0];
    std::string joined;
    std::size_t row = 0;
    for (; row < table.rows.size() && table.rows[row] != "after"; ++row) {
        std::string left = table.rows[row].substr(0, std::min<std::size_t>(border, table.rows[row].size()));
        EXPECT_EQ(table.rows[row].find(bar), row == 0 ? std::size_t{border} : std::string::npos) << table.rows[row];
        while (!left.empty() && left.back() == ' ') left.pop_back();
        joined += (joined.empty() ? "" : " ") + left;
    }
    EXPECT_EQ(joined, text);
    EXPECT_GT(row, 1u);
    EXPECT_LT(row, table.rows.size());
}

}  // namespace
}  // namespace vt
