// The Reveal Codes pane: the codes line around the cursor and where it lands.
#include "editor/view/reveal_codes_pane.hpp"

#include <gtest/gtest.h>

#include "editor/harness/editor_run.hpp"
#include "editor/harness/screen_model.hpp"
#include "editor/view/render_frame.hpp"

namespace vt {
namespace {

using test::EditorRun;
using test::sized;

// The line is a window counted in elements: at most three before the cursor and four from it on. A
// code counts as one whatever the length of its label, so in the Bold On case c, the code and d
// come before the cursor bar.
TEST(RevealCodes, CodesLineAroundTheCursor) {
    struct Case {
        const char* fixture;
        const char* line;
    };
    const Case cases[] = {
        {"[|]ab[HRt]", "\u258Cab[HRt]"},
        {"ab[|]", "ab\u258C"},
        {"[|]", "\u258C"},
        {"abc[Bold On]d[|]efg[HRt]hij", "c[Bold On]d\u258Cefg[HRt]"},
        {"abcdef[|]", "def\u258C"},
        {"a[|]bcdefgh", "a\u258Cbcde"},
        {"ab[|][Tab: Auto]x", "ab\u258C[Tab: Auto]x"},
    };
    for (const Case& c : cases) {
        EditorRun run(c.fixture);
        EXPECT_EQ(reveal_codes_line(run.state()), c.line) << c.fixture;
    }
}

// The frame passes through a screen model, so the rows returned are what remains after later
// drawing has covered earlier drawing.
std::vector<std::string> screen_of(EditorState& state) {
    test::ScreenModel model(state.terminal.term_width, state.terminal.term_height);
    auto frame = render_frame(state);
    EXPECT_TRUE(frame.has_value());
    if (frame) model.feed(frame->bytes());
    return model.text();
}

TEST(RevealCodes, PaneSitsAboveTheStatusRow) {
    EditorRun run("x[HRt]y[|]z", sized(20, 10));
    EditorState& state = run.state();
    state.reveal_codes = true;
    state.status = "msg";
    const auto rows = screen_of(state);
    ASSERT_EQ(rows.size(), 10u);
    // On 10 rows the status line has row 9 and the pane the four above it, so the codes line is on
    // row 5.
    EXPECT_EQ(rows[5], "x[HRt]y\u258Cz");
    for (int row = 6; row < 9; ++row) EXPECT_EQ(rows[static_cast<std::size_t>(row)], "") << row;
    EXPECT_TRUE(rows[9].starts_with("Pg 1 Reflow  L")) << rows[9];
}

TEST(RevealCodes, ShortTerminalLeavesNoPane) {
    // Under eight rows the codes line goes to the last row and the status
    // row replaces it.
    EditorRun run("ab[|]", sized(20, 7));
    EditorState& state = run.state();
    state.reveal_codes = true;
    state.status = "st";
    const auto rows = screen_of(state);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "ab");
    EXPECT_TRUE(rows[6].starts_with("Pg 1 Reflow  L")) << rows[6];
    // The status line must erase the entire row before writing, or parts of the codes line would
    // remain behind it.
    EXPECT_EQ(rows[6].find("ab"), std::string::npos) << rows[6];
}

TEST(RevealCodes, LongLabelIsCutToTheWidth) {
    EditorRun run("[|][Equation: x over y plus alpha beta gamma]", sized(12, 9));
    EditorState& state = run.state();
    state.reveal_codes = true;
    const auto rows = screen_of(state);
    // With 9 rows the pane starts at 9 - 1 - 4 = 4, and the label does not fit the 12 columns.
    EXPECT_TRUE(rows[4].ends_with("\u2026")) << rows[4];
    EXPECT_TRUE(rows[4].starts_with("\u258C[")) << rows[4];
}

// The drawing function checks the setting itself, so it may be called whether or not the pane is
// on.
TEST(RevealCodes, OffDrawsNothing) {
    EditorRun run("ab");
    TerminalOutput out;
    draw_reveal_codes(run.state(), out);
    EXPECT_TRUE(out.bytes().empty());
}

}  // namespace
}  // namespace vt
