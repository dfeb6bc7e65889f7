// The text screen's frame: its bytes, and the screen they make.
#include "editor/view/render_frame.hpp"

#include <gtest/gtest.h>

#include "editor/draw/cell_style.hpp"
#include "editor/draw/fit_display_text.hpp"
#include "editor/draw/screen_graphics.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/output_checker.hpp"
#include "editor/harness/screen_model.hpp"

namespace vt {
namespace {

using test::EditorRun;
using test::ScreenModel;
using test::sized;

// A theme whose roles all differ.
Theme distinct_theme() {
    // Each role gets its own colour, so a cell drawn in the wrong role cannot pass by chance.
    Theme theme;
    const char* roles[] = {"canvas",
                           "text",
                           "bold",
                           "redline",
                           "selection_background",
                           "selection_text",
                           "selection_redline",
                           "status_background",
                           "status_text"};
    // Roles are numbered in list order in steps of ten: canvas is 10, 11, 12, text 20, 21, 22 and
    // bold 30, 31, 32. A test below spells out the text and bold values, so reordering the list
    // would break it. The last role starts at 90, well inside a byte.
    std::uint8_t n = 10;
    for (const char* role : roles) {
        theme.colors[role] = Rgb{n, static_cast<std::uint8_t>(n + 1), static_cast<std::uint8_t>(n + 2)};
        n = static_cast<std::uint8_t>(n + 10);
    }
    return theme;
}

// The state is not const because drawing updates its scroll position. A failed render is reported
// here and then gives an empty string, so the calling test runs on instead of reading a missing
// frame.
std::string frame_bytes(EditorState& state) {
    auto frame = render_frame(state);
    EXPECT_TRUE(frame.has_value());
    return frame ? frame->bytes() : std::string();
}

// The model takes its size from the state at the time of the call, so a test that changes the
// terminal's size must do so before calling this.
std::unique_ptr<ScreenModel> model_of(EditorState& state) {
    auto model = std::make_unique<ScreenModel>(state.terminal.term_width, state.terminal.term_height);
    model->feed(frame_bytes(state));
    return model;
}

// Either dimension being zero is enough for an empty frame; the render still has to succeed, which
// frame_bytes checks.
TEST(RenderFrame, ZeroSizeWritesNothing) {
    EditorRun run("abc");
    run.state().terminal.term_width = 0;
    EXPECT_EQ(frame_bytes(run.state()), "");
    run.state().terminal.term_width = 80;
    run.state().terminal.term_height = 0;
    EXPECT_EQ(frame_bytes(run.state()), "");
}

TEST(RenderFrame, StartsPlainAndMovesBeforeEveryCell) {
    EditorRun run("ab[|]", sized(10, 3));
    const std::string bytes = frame_bytes(run.state());
    EXPECT_TRUE(bytes.starts_with("\x1b[0m\x1b[75m"));
    // Every character has its own move, so a terminal that draws one wider or narrower than
    // expected cannot shift the ones after it.
    EXPECT_NE(bytes.find("\x1b[1;1Ha\x1b[1;2Hb"), std::string::npos);
    // Escape positions count from 1, so the cursor after two characters is at column 3. It is made
    // visible last, once it is in its final place.
    EXPECT_TRUE(bytes.ends_with("\x1b[1;3H\x1b[?25h"));
    EXPECT_EQ(test::output_problems(bytes), std::vector<std::string>{});
}

TEST(RenderFrame, AttributeChanges) {
    struct Case {
        StyleFlags from;
        StyleFlags to;
        std::string bytes;
    };
    // A change writes just what differs, and one kind of underline or script replaces another
    // without being switched off first. Code 24 ends both underlines, so it is sent once. With
    // both scripts set, superscript wins. Redline, small caps and large have no attribute here and
    // write nothing; redline shows through the cell's colours instead.
    const Case cases[] = {
        {0, kStyleBold | kStyleItalic, "\x1b[1m\x1b[3m"},
        {kStyleBold | kStyleItalic, 0, "\x1b[22m\x1b[23m"},
        {kStyleUnderline, kStyleDoubleUnderline, "\x1b[4:2m"},
        {kStyleDoubleUnderline, kStyleUnderline, "\x1b[4m"},
        {kStyleUnderline | kStyleDoubleUnderline, 0, "\x1b[24m"},
        {0, kStyleStrikeout, "\x1b[9m"},
        {kStyleStrikeout, 0, "\x1b[29m"},
        {0, kStyleSuperscript | kStyleSubscript, "\x1b[73m"},
        {kStyleSuperscript, kStyleSubscript, "\x1b[74m"},
        {kStyleSubscript, 0, "\x1b[75m"},
        {0, kStyleRedline | kStyleSmallCaps | kStyleLarge, ""},
    };
    for (const Case& c : cases) {
        TerminalOutput out;
        write_attribute_change(out, c.from, c.to);
        EXPECT_EQ(out.bytes(), c.bytes) << c.from << " to " << c.to;
    }
}

// The pair is the text colour and then the background. Redline takes precedence over bold, a
// selected cell uses the selection's own redline, and a theme without the roles falls back to
// white text.
TEST(RenderFrame, CellColours) {
    const Theme theme = distinct_theme();
    EXPECT_EQ(cell_colors(theme, kStyleBold | kStyleRedline, false).first, theme.colors.at("redline"));
    EXPECT_EQ(cell_colors(theme, kStyleBold, false).first, theme.colors.at("bold"));
    EXPECT_EQ(cell_colors(theme, kStyleRedline, true).first, theme.colors.at("selection_redline"));
    EXPECT_EQ(cell_colors(theme, 0, true).second, theme.colors.at("selection_background"));
    EXPECT_EQ(cell_colors(Theme{}, 0, false).first, (Rgb{255, 255, 255}));
}

TEST(RenderFrame, ColoursAreWrittenOnlyWhenTheyChange) {
    EditorRun run("ab[Bold On]cd[Bold Off]ef", sized(20, 3));
    // Text and bold need different colours in the theme, or there would be no colour change to
    // look for.
    run.state().theme = distinct_theme();
    const std::string bytes = frame_bytes(run.state());
    const std::string bold = "\x1b[38;2;30;31;32m";
    const std::string text = "\x1b[38;2;20;21;22m";
    // The text colour once for the erase, then bold once for c and d, then
    // text again for e.
    EXPECT_NE(bytes.find("\x1b[1m" + bold + "\x1b[1;3Hc\x1b[1;4Hd\x1b[22m" + text + "\x1b[1;5He"), std::string::npos)
        << testing::PrintToString(bytes);
}

TEST(RenderFrame, SelectionIsFromTheSmallerEndUpToTheLarger) {
    EditorRun run("abcdefg", sized(20, 3));
    run.state().theme = distinct_theme();
    // The anchor lies after the cursor, as when selecting backwards. The range is half open, so
    // cells 2, 3 and 4 are selected and cell 5 is not.
    run.state().block_anchor = 5;
    run.state().cursor = 2;
    const auto model = model_of(run.state());
    const Rgb selected = run.state().theme.colors.at("selection_background");
    EXPECT_NE(model->cell(1, 0).background, selected);
    EXPECT_EQ(model->cell(2, 0).background, selected);
    EXPECT_EQ(model->cell(4, 0).background, selected);
    EXPECT_NE(model->cell(5, 0).background, selected);
    // With the anchor on the cursor the range is empty, and not even the cursor's cell is marked.
    run.state().block_anchor = 2;
    const auto none = model_of(run.state());
    EXPECT_NE(none->cell(2, 0).background, selected);
}

TEST(RenderFrame, ScrollingKeepsTheCursorVisible) {
    std::string text;
    // A digit and its hard return are two elements, so line n starts at element 2 * n and shows
    // the digit n % 10.
    for (int i = 0; i < 30; ++i) text += std::to_string(i % 10) + "[HRt]";
    EditorRun run(text, sized(10, 6));
    EditorState& state = run.state();
    state.cursor = 2 * 5;  // row 5: one past the 5 text rows
    (void)frame_bytes(state);
    EXPECT_EQ(state.top_row, 1u);
    // Scrolling down moves just far enough to put the cursor's line on the last of the 5 text
    // rows: 25 - 4 = 21.
    state.cursor = 2 * 25;
    const auto model = model_of(state);
    EXPECT_EQ(state.top_row, 21u);
    EXPECT_EQ(model->row(4), "5");
    EXPECT_EQ(model->cursor_row(), 4);
    // Scrolling up likewise stops with the cursor's line on the first row.
    state.cursor = 2 * 3;
    (void)frame_bytes(state);
    EXPECT_EQ(state.top_row, 3u);
}

// Literal mode does not wrap, so a long line is reached by moving the view sideways. Column 100 on
// 80 columns needs a left edge of 100 - 79 = 21. Back in reflow mode that offset has to return to
// 0, or the start of the wrapped rows would be out of view.
TEST(RenderFrame, LiteralModeScrollsSideways) {
    EditorRun run(std::string(150, 'x'), sized(80, 5));
    EditorState& state = run.state();
    state.layout_mode = LayoutMode::Literal;
    state.cursor = 100;
    (void)frame_bytes(state);
    EXPECT_EQ(state.left_column, 21u);
    state.layout_mode = LayoutMode::Reflow;
    (void)frame_bytes(state);
    EXPECT_EQ(state.left_column, 0u);
}

// The pane needs at least 8 rows. At 8, one goes to the status line and four to the pane, leaving
// 3 for text; at 7 there is no pane and 6 are left, even with Reveal Codes on.
TEST(RenderFrame, RowsOfTheTextAndPaneAndCursor) {
    EditorRun run("ab", sized(20, 7));
    EditorState& state = run.state();
    state.reveal_codes = true;
    EXPECT_EQ(text_rows(state), 6u);
    state.terminal.term_height = 8;
    EXPECT_EQ(text_rows(state), 3u);
    state.reveal_codes = false;
    // A single row is the status line, so there is no text row for the cursor and it is hidden.
    state.terminal.term_height = 1;
    EXPECT_EQ(text_rows(state), 0u);
    EXPECT_TRUE(frame_bytes(state).ends_with("\x1b[?25l"));
    state.terminal.term_height = 7;
    state.cursor = 2;
    const auto model = model_of(state);
    EXPECT_EQ(model->cursor_row(), 0);
    EXPECT_EQ(model->cursor_column(), 2);
    EXPECT_TRUE(model->cursor_visible());
}

TEST(RenderFrame, CellsOutsideTheWidthAreSkipped) {
    // A wide character that would straddle the right edge is not drawn.
    EditorRun run("abcd", sized(5, 3));
    EditorState& state = run.state();
    state.layout_mode = LayoutMode::Literal;
    (void)frame_bytes(state);
    // Four letters fill columns 0 to 3, so the wide character would need columns 4 and 5 of a
    // screen that ends at 4. Literal mode matters here, since it keeps the character on this row.
    test::EditorRun wide("abcd\xe6\x97\xa5", sized(5, 3));
    wide.state().layout_mode = LayoutMode::Literal;
    const auto model = model_of(wide.state());
    EXPECT_EQ(model->row(0), "abcd");
}

TEST(RenderFrame, StatusRowIsTheStatusLineFitted) {
    EditorRun run("", sized(30, 3));
    run.state().status = "a status";
    const auto model = model_of(run.state());
    // The fields up to the top position and their spaces take 29 cells, so the ellipsis falls on
    // the 30th and the status message is cut off.
    EXPECT_EQ(model->row(2), "Pg 1 Reflow  L1.00in T1.00in \u2026");
}

TEST(RenderFrame, SizedTextWhereItFits) {
    // Rows: x; the top of the line with the large B; its bottom with a and c.
    EditorRun run("[|]x[HRt]a[Large On][Superscript On]B[Superscript Off][Large Off][Small On]c[Small Off]",
                  sized(20, 4));
    EditorState& state = run.state();
    // Sizing is switched on directly in the state; no terminal has to answer for it.
    state.terminal.text_sizing_active = true;
    const std::string bytes = frame_bytes(state);
    // Three text rows: the large superscript fits, drawn sized without its
    // script attribute.
    EXPECT_NE(bytes.find("\x1b[2;2H\x1b]66;s=2:n=5:d=14:v=0:h=0:w=1;B\x1b\\"), std::string::npos)
        << testing::PrintToString(bytes);
    // Small text stays within one cell row, at 4/5 of its size and set to the bottom of the cell,
    // level with the line.
    EXPECT_NE(bytes.find("\x1b]66;s=1:n=4:d=5:v=1:h=0:w=1;c\x1b\\"), std::string::npos);
    // The size and placement already make the superscript, so sending the attribute as well would
    // apply it twice.
    EXPECT_EQ(bytes.find("\x1b[73m"), std::string::npos);
    // Two text rows: on the last one it no longer fits and is a plain
    // character keeping its superscript.
    state.terminal.term_height = 3;
    const std::string small = frame_bytes(state);
    EXPECT_EQ(small.find("s=2:"), std::string::npos);
    EXPECT_NE(small.find("\x1b[73m\x1b[2;2HB"), std::string::npos) << testing::PrintToString(small);
}

TEST(RenderFrame, ClearGraphicsKeepsCachedImages) {
    EditorRun run("", sized(10, 5));
    EditorState& state = run.state();
    state.shown_kitty_ids = {7, 8};
    state.raster_worker.object_kitty_ids[object_render_key("x^2", 8, 16, {})] = 7;
    // Row ranges are half open and count from 0, so {1, 3} clears escape rows 2 and 3. {4, 9} is
    // cut to the 5-row terminal and clears row 5 alone.
    state.image_rows = {{1, 3}, {4, 9}};
    TerminalOutput out;
    clear_graphics(state, out);
    EXPECT_EQ(
        out.bytes(),
        "\x1b_Ga=d,d=i,i=7,q=2;\x1b\\\x1b_Ga=d,d=I,i=8,q=2;\x1b\\\x1b[2;1H\x1b[2K\x1b[3;1H\x1b[2K\x1b[5;1H\x1b[2K");
    EXPECT_TRUE(state.shown_kitty_ids.empty());
    EXPECT_TRUE(state.image_rows.empty());
}

TEST(FitDisplayText, CutsWithAnEllipsis) {
    struct Case {
        const char* text;
        std::uint16_t width;
        const char* fitted;
    };
    // The ellipsis takes one of the cells, and just when something is cut: six letters fit in 6
    // cells unchanged. Control characters never reach the terminal as such: an escape becomes its
    // picture and a C1 control the replacement character.
    const Case cases[] = {
        {"abcdef", 4, "abc\u2026"},
        {"abcdef", 6, "abcdef"},
        {"abcdef", 0, ""},
        {"a\tb", 10, "a\u2409b"},
        {"\x1b[31mred", 20, "\u241b[31mred"},
        {"\xc2\x9b", 5, "\ufffd"},
        // The candidate's own width counts: a wide character that would
        // leave no room for the ellipsis stays out.
        {"a\xe6\x97\xa5\xe6\x97\xa5", 4, "a\xe6\x97\xa5\u2026"},
        {"ab\xe6\x97\xa5\xe6\x97\xa5", 4, "ab\u2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(fit_display_text(c.text, c.width), c.fitted) << c.text;
}

}  // namespace
}  // namespace vt
