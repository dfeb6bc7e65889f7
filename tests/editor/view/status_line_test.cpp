// The status line's text: its fields, the name and mark, the warning, units
// and the pixel geometry.
#include "editor/view/status_line.hpp"

#include <gtest/gtest.h>

#include "document/formatting/format_builders.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/draw/fit_display_text.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/pages/paginate.hpp"
#include "editor/view/format_position.hpp"
#include "editor/view/render_frame.hpp"

namespace vt {
namespace {

using test::EditorRun;

TEST(FormatPosition, FixedDecimalsPerUnit) {
    struct Case {
        std::uint8_t unit;
        double length;
        const char* text;
    };
    // Lengths are in 1/7200 inch, so a point is 100 and a pica 1200. Points get one decimal, the
    // other units two.
    const Case cases[] = {
        {0, 7200, "1.00in"}, {1, 7200, "2.54cm"}, {2, 7200, "6.00pc"},   {3, 7200, "72.0pt"},
        {0, 0, "0.00in"},    {3, 50, "0.5pt"},    {0, 79200, "11.00in"}, {2, 600, "0.50pc"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_position(c.unit, c.length), c.text) << int(c.unit) << " " << c.length;
}

// A made-up layout with easy numbers, so these tests do not depend on real pagination. Elements 0
// and 1 are on page 1 and the rest on page 2; each lies 600 further right and an inch lower than
// the one before.
PageLayout two_pages(std::size_t elements) {
    PageLayout pages;
    // One place more than there are elements, because the cursor can stand after the last one.
    for (std::size_t i = 0; i <= elements; ++i) {
        pages.pages.push_back(i < 2 ? 1u : 2u);
        pages.positions.push_back({7200.0 + 600.0 * static_cast<double>(i), 7200.0 * static_cast<double>(i)});
    }
    return pages;
}

TEST(StatusLine, FieldsInOrder) {
    EditorRun run("ab[HRt]c[|]");
    EditorState& state = run.state();
    state.document.document.modified = true;
    state.status = "Saved";
    // The cursor is at 4: 7200 + 4 * 600 = 9600 is 1.33in and 4 * 7200 is 4.00in. Pos counts from
    // 1, so it shows 5. The star marks unsaved changes.
    EXPECT_EQ(status_line_text(state, two_pages(4)), "Pg 2 Reflow  L1.33in T4.00in  Saved  Untitled* Pos 5 text");

    state.document.document.modified = false;
    // The name holds a byte that is not valid UTF-8, which must come out as the replacement
    // character.
    state.file_path = "/tmp/dir/na\xffme.wp";
    state.layout_mode = LayoutMode::Literal;
    state.position_unit = 3;
    state.cursor = 0;
    // An empty message leaves its separators in place, hence the four spaces before the name.
    state.status.clear();
    state.terminal.pixel_source = PixelSource::CellReport;
    state.terminal.cell_width_px = 8;
    state.terminal.cell_height_px = 16;
    EXPECT_EQ(status_line_text(state, two_pages(4)),
              "Pg 1 Literal  L72.0pt T0.0pt    /tmp/dir/na\uFFFDme.wp Pos 1 8\u00D716px CSI16t");
}

// There is room for one warning: a substituted font takes the place of an overfull word when both
// apply.
TEST(StatusLine, Warnings) {
    EditorRun run("ab[|]");
    EditorState& state = run.state();
    PageLayout pages = two_pages(2);
    state.terminal.pixel_source = PixelSource::WindowSize;
    state.terminal.cell_width_px = 9;
    state.terminal.cell_height_px = 18;
    EXPECT_TRUE(status_line_text(state, pages).ends_with("Untitled Pos 3 9\u00D718px window/grid"));
    pages.overfull = true;
    EXPECT_TRUE(status_line_text(state, pages).ends_with("Untitled overfull word Pos 3 9\u00D718px window/grid"));
    pages.substituted = {"Garamond"};
    EXPECT_TRUE(status_line_text(state, pages).ends_with("Untitled font substituted Pos 3 9\u00D718px window/grid"));
}

TEST(StatusLine, CursorPastTheEndUsesTheEndPlace) {
    // The place is the document end's; the element number is not limited.
    EditorRun run("ab");
    EditorState& state = run.state();
    state.cursor = 9;
    state.status.clear();
    // Place 2 is the last in this layout, at 8400 and 14400, while Pos is still 9 + 1.
    EXPECT_EQ(status_line_text(state, two_pages(2)), "Pg 2 Reflow  L1.17in T2.00in    Untitled Pos 10 text");
}

TEST(StatusLine, DrawnOnTheLastRowInItsColours) {
    EditorRun run("one two[HRt]three[|] four");
    (void)run.run();
    EditorState& state = run.state();
    state.status = "Ready";
    // The expected text comes from the same function the frame uses, so this test is about the
    // row, its colours and the erase, not the wording.
    const std::string expected = status_line_text(state, paginate(state.document.document));
    EXPECT_TRUE(expected.starts_with("Pg 1 Reflow  L")) << expected;
    auto frame = render_frame(state);
    ASSERT_TRUE(frame);
    const std::string bytes = frame->bytes();
    const Rgb text = theme_color(state.theme, "status_text");
    const Rgb background = theme_color(state.theme, "status_background");
    // Colours, the move to the last row, the erase, the text and nothing
    // after it on that row.
    const std::string row =
        fmt::format("\x1b[38;2;{};{};{}m\x1b[48;2;{};{};{}m\x1b[24;1H\x1b[2K{}", text.red, text.green, text.blue,
                    background.red, background.green, background.blue, expected);
    EXPECT_NE(bytes.find(row + "\x1b"), std::string::npos) << bytes;
}

TEST(StatusLine, FollowsTheCursorAcrossPagesAndIsCutToTheWidth) {
    // Fixed lines of 1/5 inch: 45 to a page, so the 46th line opens page 2.
    std::string fixture;
    // The x after these 46 lines is on the 47th, the second line of page 2, so its top is 1.00in
    // plus one line of 0.20in.
    for (int line = 0; line < 46; ++line) fixture += "line[HRt]";
    EditorRun run(fixture + "[|]x", test::sized(40, 10));
    auto code = format_function_code(format_kind::LineHeight{240});
    ASSERT_TRUE(code);
    // As an initial code the line height applies from the start of the document without being an
    // element, so the cursor's index does not shift.
    run.state().document.document.initial_codes.push_back(std::move(*code));
    (void)run.run();
    const std::vector<std::string> screen = run.screen();
    EXPECT_EQ(screen.back(),
              fit_display_text(status_line_text(run.state(), paginate(run.state().document.document)), 40));
    EXPECT_TRUE(screen.back().starts_with("Pg 2 Reflow  L1.00in T1.20in  ")) << screen.back();
    EXPECT_TRUE(screen.back().ends_with("\u2026")) << screen.back();
}

// Layout across the line is ready before pages are, so the status line can give the left position
// at once while the page and the top wait.
TEST(StatusLine, ShowsAnUnknownPageUntilThePaginationReachesTheCursor) {
    // 45 fixed lines to a page: after Enter at the start, the end's line is
    // the 402nd, on page 9; pages are assigned 20 lines to a slice.
    std::string fixture = "[|]";
    for (int line = 0; line < 400; ++line) fixture += "line[HRt]";
    EditorRun run(fixture + "end");
    auto code = format_function_code(format_kind::LineHeight{240});
    ASSERT_TRUE(code);
    run.state().document.document.initial_codes.push_back(std::move(*code));
    // Small slices make the 402 lines take over twenty steps, so the cursor is at the end well
    // before its page is known.
    run.state().page_layout_cache.pagination.set_slice_lines(20);
    run.keys("<Enter><Home><Home><Down>");
    run.terminal().pause(40);
    (void)run.run();
    const EditorState& state = run.state();
    // Paginating the final document in one go gives the result that the sliced work must arrive
    // at.
    const PageLayout fresh = paginate(state.document.document);
    const std::set<std::string> none;
    const std::string unknown = fit_display_text(
        status_line_text(state, StatusPlace{std::nullopt, fresh.positions[state.cursor].x, 0}, PageNotes{none, false}),
        80);
    EXPECT_TRUE(unknown.starts_with("Pg \u2026 Reflow  L1.")) << unknown;
    EXPECT_NE(unknown.find(" T\u2026  "), std::string::npos) << unknown;
    const std::string& bytes = run.terminal().output();
    const std::size_t shown = bytes.find(unknown);
    EXPECT_NE(shown, std::string::npos);
    const std::string exact = fit_display_text(status_line_text(state, fresh), 80);
    EXPECT_TRUE(exact.starts_with("Pg 9 Reflow  L1.")) << exact;
    EXPECT_EQ(run.screen().back(), exact);
    // The search starts where the unknown line was found, which proves the order: first the
    // ellipses, then the exact page.
    EXPECT_NE(bytes.find(exact, shown), std::string::npos);
}

}  // namespace
}  // namespace vt
