// The equation editor's keys as a user presses them: opening it from the
// Graphics menu, editing the source, the palette, the divider, refreshing,
// storing (one undo step) and cancelling; pastes and the mouse.
#include "editor/equation_editor/equation_editor_keys.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "editor/harness/editor_run.hpp"

namespace vt {
namespace {

using test::EditorRun;

// The keys walk the menu pages: Alt-F9 opens Graphics, 6 goes to the Equation page, c to Create
// Equation, and 9 there opens the editor on an empty source.
constexpr std::string_view kNewEquation = "<Alt-F9>6c9";
// On the Equation page itself 9 means Edit, so the same last key opens the equation next to the
// cursor. The letter e reaches the page just as 6 does.
constexpr std::string_view kEditEquation = "<Alt-F9>e9";

// Null when the run is in another mode. The pointer goes into the run's own state, so the tests
// fetch it again after further keys, which may replace the mode.
const mode::EquationEditor* editor_of(const EditorRun& run) {
    return std::get_if<mode::EquationEditor>(&run.state().mode);
}

// Mouse reports in SGR form. The tests count columns and rows from 0 and the terminal from 1, so
// press(5, 16) sends "6;17".
std::string press(int column, int row) { return fmt::format("\x1b[<0;{};{}M", column + 1, row + 1); }
// Button 0 with 32 added marks motion with the button held.
std::string drag(int column, int row) { return fmt::format("\x1b[<32;{};{}M", column + 1, row + 1); }
// The small m at the end, in place of M, is what makes it a release.
std::string release(int column, int row) { return fmt::format("\x1b[<0;{};{}m", column + 1, row + 1); }

TEST(EquationEditorKeys, TheGraphicsMenuOpensTheEditor) {
    {
        EditorRun run("ab[|]cd");
        run.keys(kNewEquation);
        (void)run.run();
        // The mode is compared whole: no equation being replaced, an empty source, document
        // position 2 (after "ab"), source cursor 0, palette entry 0 and the palette closed.
        const auto* editor = editor_of(run);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(*editor, (mode::EquationEditor{std::nullopt, U"", 2, 0, 0, false}));
    }
    {
        // The equation just before the cursor; the cursor after its source.
        EditorRun run("a[Equation: x^2][|]b");
        run.keys(kEditEquation);
        (void)run.run();
        const auto* editor = editor_of(run);
        ASSERT_NE(editor, nullptr);
        // Here the first field is 1, the equation's index after "a", while the document cursor
        // stays at 2, behind the equation. The source cursor is 3, the length of "x^2".
        EXPECT_EQ(*editor, (mode::EquationEditor{1, U"x^2", 2, 3, 0, false}));
    }
    struct Case {
        const char* name;
        const char* keys;
        EditorMode mode;
        const char* status;
    };
    // The mode number tells the pages apart: 1 is Equation, 2 is Create Equation. Shifted letters
    // work like small ones, and a failed Edit leaves the menu with its reason in the status.
    const std::vector<Case> cases{
        {"no equation near the cursor", "<Alt-F9>69", mode::Normal{}, "Place the cursor on an equation before 9 Edit"},
        {"E goes to the Equation page", "<Alt-F9>E", mode::GraphicsMenu{1}, "Ready"},
        {"C goes to Create Equation", "<Alt-F9>6C", mode::GraphicsMenu{2}, "Ready"},
        {"other keys stay on the page", "<Alt-F9>6x<F2>", mode::GraphicsMenu{1}, "Ready"},
        {"F1 closes", "<Alt-F9>6c<F1>", mode::Normal{}, "Ready"},
        {"Esc closes", "<Alt-F9>6<Esc>", mode::Normal{}, "Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("ab[|]");
        run.keys(c.keys);
        (void)run.run();
        EXPECT_EQ(run.state().mode, c.mode);
        EXPECT_EQ(run.state().status, c.status);
    }
}

// F7 inserts or replaces a single element and returns to normal mode. The cursor ends after the
// equation even where it stood before it, as in the third case: Backspace and y turn "x" into "y",
// and the cursor moves from 1 to 2.
TEST(EquationEditorKeys, StoringIsOneUndoStep) {
    struct Case {
        const char* name;
        const char* fixture;
        std::string keys;
        const char* document;
        bool modified;
    };
    const std::vector<Case> cases{
        {"a new equation goes in where the editor opened", "ab[|]cd", std::string(kNewEquation) + "x^2<F7>",
         "ab[Equation: x^2][|]cd", true},
        {"an empty new equation is still inserted", "[|]ab", std::string(kNewEquation) + "<F7>", "[Equation: ][|]ab",
         true},
        {"an edited equation is replaced, the cursor after it", "a[|][Equation: x]b",
         std::string(kEditEquation) + "<Backspace>y<F7>", "a[Equation: y][|]b", true},
        {"an unchanged equation marks nothing modified", "a[Equation: x][|]b", std::string(kEditEquation) + "<F7>",
         "a[Equation: x][|]b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(c.fixture);
        run.keys(c.keys);
        (void)run.run();
        EXPECT_EQ(run.document(), c.document);
        EXPECT_TRUE(is_normal(run.state().mode));
        // The status is the same for an unchanged equation; the modified flag is what tells that
        // case from the others.
        EXPECT_EQ(run.state().status, kEquationStored);
        EXPECT_EQ(run.state().document.document.modified, c.modified);
    }
    // Undo takes the whole store back at once, redo brings it again.
    EditorRun run("ab[|]cd");
    // Ctrl-z comes after F7, so it acts on the document. Three characters were typed, yet one undo
    // has to remove the equation altogether and put the cursor back between b and c.
    run.keys(std::string(kNewEquation) + "x+y<F7><Ctrl-z>");
    (void)run.run();
    EXPECT_EQ(run.document(), "ab[|]cd");
    // A run goes on from the state the last one left, so this redo finds the step just undone.
    run.keys("<Ctrl-y>");
    (void)run.run();
    EXPECT_EQ(run.document(), "ab[Equation: x+y][|]cd");
}

TEST(EquationEditorKeys, StoringOneOfEquationsSharingAPreviewLeavesTheOthers) {
    // Equations read from a file share the preview of their source; the one
    // edited gets its own, undo brings the old one back, and the others
    // never change.
    const auto without_cursor = [](std::string text) {
        // Removes the three characters of the cursor mark, since undo and redo put the cursor in
        // different places and this test is about the equations. The text must contain the mark:
        // erase throws when find returns npos.
        text.erase(text.find("[|]"), 3);
        return text;
    };
    EditorRun run("a[|][Equation: x]b[Equation: x]c");
    ElementStore& elements = run.state().document.document.elements;
    // A copy, not a reference: the store is about to change under it. Copying the element shares
    // its source box, which is how the two equations come to have one preview.
    const Element first = elements[1];
    // Positions are a 0, equation 1, b 2, equation 3, c 4, so this puts the copy over the second
    // equation.
    elements.replace(3, 1, std::span<const Element>(&first, 1));
    // Looks the element up anew at each call, because storing, undo and redo exchange the elements
    // and a kept reference could go stale.
    const auto source_at = [&](std::size_t index) -> const SharedBox<std::string>& {
        return std::get<element_kind::Equation>(run.state().document.document.elements[index].kind).source;
    };
    // The starting condition of the test: with separate boxes the steps below would pass without
    // showing anything about sharing.
    ASSERT_TRUE(source_at(1).shares_with(source_at(3)));
    const struct {
        const char* keys;
        const char* document;
    } steps[] = {
        {"<Alt-F9>e9<Backspace>y<F7>", "a[Equation: y]b[Equation: x]c"},
        {"<Ctrl-z>", "a[Equation: x]b[Equation: x]c"},
        {"<Ctrl-y>", "a[Equation: y]b[Equation: x]c"},
    };
    // The steps build on one another in one run, so their order matters: the undo needs the edit,
    // and the redo needs the undo.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        run.keys(step.keys);
        (void)run.run();
        EXPECT_EQ(without_cursor(run.document()), step.document);
        EXPECT_EQ(*source_at(3), "x");
    }
}

TEST(EquationEditorKeys, CancelLeavesTheDocumentAlone) {
    // Three ways out with one result: the typed source is dropped and no history step is made.
    for (const char* cancel : {"<Esc>", "<F1>", "<Shift-F1>"}) {
        SCOPED_TRACE(cancel);
        EditorRun run("a[Equation: x][|]b");
        // The source is changed to "zz" first, so that a cancel which stored it would show in the
        // document.
        run.keys(std::string(kEditEquation) + "<Backspace>zz" + cancel);
        (void)run.run();
        EXPECT_EQ(run.document(), "a[Equation: x][|]b");
        EXPECT_FALSE(run.state().document.document.modified);
        EXPECT_EQ(run.state().status, kEquationCanceled);
        EXPECT_TRUE(is_normal(run.state().mode));
        EXPECT_TRUE(run.state().history.undo_list.empty());
    }
}

// Keys in the source pane work on the editor's own string and cursor. The cursor stays from 0 to
// the length of the source, and a key that has nothing to act on at either end leaves both as they
// were.
TEST(EquationEditorKeys, EditingTheSource) {
    struct Case {
        const char* name;
        const char* keys;
        std::u32string source;
        std::size_t cursor;
    };
    // In the second case the cursor goes from 4 to 2, Backspace takes b and leaves it at 1, and
    // Delete then takes c, which gives "ad" with the cursor at 1.
    const std::vector<Case> cases{
        {"typing, shifted letters included", "aB c", U"aB c", 4},
        {"Backspace and Delete", "abcd<Left><Left><Backspace><Delete>", U"ad", 1},
        {"Backspace at the start and Delete at the end do nothing", "ab<Delete><Home><Backspace>", U"ab", 0},
        {"Left, Right, Home and End stay inside", "ab<Right><Left><Left><Left><End><Home>", U"ab", 0},
        {"Enter is a line feed", "a<Enter>b", U"a\nb", 3},
        {"Ctrl and Alt characters are not typed", "a<Ctrl-b><Alt-c><Ctrl-Alt-d>", U"a", 1},
        {"keys that do nothing", "ab<Up><Down><PageUp><PageDown><Tab><BackTab><Insert><F2><F3><Shift-F11><F12>", U"ab",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("[|]");
        run.keys(std::string(kNewEquation) + c.keys);
        (void)run.run();
        const auto* editor = editor_of(run);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->source, c.source);
        EXPECT_EQ(editor->cursor, c.cursor);
        // None of these keys may open the palette, Tab, Insert and the function keys listed
        // included.
        EXPECT_FALSE(editor->palette_open);
    }
}

TEST(EquationEditorKeys, ThePalette) {
    // The entries verbatim, trailing blanks and the two blanks inside the
    // delimiters included.
    const std::vector<std::u32string_view> expected{
        U"OVER ",           U"SQRT ",    U"NROOT ",    U"SUB ",      U"SUP ",  U"FROM ", U"TO ",
        U"LEFT (  RIGHT )", U"STACK {}", U"MATRIX {}", U"plusminus", U"times", U"alpha", U"beta",
        U"theta",           U"SUM ",     U"INT "};
    // The order counts as well as the text, since the palette choice is an index into this list: 0
    // is "OVER " and 16 is "INT ".
    EXPECT_EQ(std::vector<std::u32string_view>(kEquationPalette.begin(), kEquationPalette.end()), expected);

    struct Case {
        const char* name;
        std::string keys;
        std::u32string source;
        std::uint8_t choice;
        bool open;
    };
    // Four more presses than the 16 that reach the last entry, so the choice must stop there
    // rather than wrap or run past the end.
    std::string twenty_downs;
    for (int i = 0; i < 20; ++i) twenty_downs += "<Down>";
    // While the palette is open it takes the keys first. In the last case a, b, Backspace, F7, F9
    // and F11 neither edit, store, refresh nor turn the panes, and Ctrl-Down moves the choice from
    // 0 to 1.
    const std::vector<Case> cases{
        {"Enter on entry 7 inserts the delimiters and closes", "x<F5><Down><Down><Down><Down><Down><Down><Down><Enter>",
         U"xLEFT (  RIGHT )", 7, false},
        {"Up from 0 stays at 0", "<F5><Up><Enter>", U"OVER ", 0, false},
        {"Down from 16 stays at 16", "<F5>" + twenty_downs + "<Enter>", U"INT ", 16, false},
        {"F5 closes; F5 again opens on the same entry", "<F5><Down><Down><F5>", U"", 2, false},
        {"reopened", "<F5><Down><Down><F5><F5>", U"", 2, true},
        {"Esc and F1 close it without leaving the editor", "<F5><Esc><F5><Shift-F1>", U"", 0, false},
        {"other keys do nothing while it is open; Ctrl-Down is Down there, not the divider",
         "<F5>ab<Backspace><F7><F9><Ctrl-Down><F11>", U"", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("[|]");
        run.keys(std::string(kNewEquation) + c.keys);
        (void)run.run();
        const auto* editor = editor_of(run);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->source, c.source);
        // An inserted entry leaves the cursor behind its last character, trailing blank included,
        // so typing can go on at once.
        EXPECT_EQ(editor->cursor, c.source.size());
        // Closing the palette keeps the choice, which is why reopening it shows entry 2 again.
        EXPECT_EQ(editor->palette_choice, c.choice);
        EXPECT_EQ(editor->palette_open, c.open);
        // The ratio the editor starts with, in ten-thousandths. A Ctrl-Down that got through to
        // the divider would make it 7000.
        EXPECT_EQ(run.state().split_ratio, 6667u);
        EXPECT_FALSE(run.state().split_side_by_side);
    }
}

TEST(EquationEditorKeys, TheDividerMovesAndTurns) {
    struct Case {
        const char* name;
        const char* keys;
        std::uint32_t ratio;
        bool side_by_side;
    };
    // Stacked, 20 rows are shared by the two panes and 6667 gives the preview 13. One row more is
    // 14 / 20 = 7000; two rows less is 11 / 20 = 5500. Side by side 79 columns are shared and the
    // preview has 53, so one more is 54 / 79, where adding 39 rounds to the nearest: 6835.
    const std::vector<Case> cases{
        {"Ctrl-Down moves it down one row", "<Ctrl-Down>", 7000, false},
        {"Ctrl-Up and Ctrl-Left move it back", "<Ctrl-Up><Ctrl-Left>", 5500, false},
        {"Ctrl with Shift is not Ctrl alone: the cursor moves instead", "<Ctrl-Shift-Down><Ctrl-Shift-Left>", 6667,
         false},
        {"F11 turns the panes side by side and back", "<F11>", 6667, true},
        {"side by side Ctrl-Right moves one column", "<F11><Ctrl-Right>", (54u * 10000 + 39) / 79, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("[|]");
        run.keys(std::string(kNewEquation) + c.keys);
        (void)run.run();
        EXPECT_EQ(run.state().split_ratio, c.ratio);
        EXPECT_EQ(run.state().split_side_by_side, c.side_by_side);
        // Moving or turning the divider stays inside the editor.
        EXPECT_NE(editor_of(run), nullptr);
    }
}

TEST(EquationEditorKeys, RefreshReportsWarningsAndForgetsErrors) {
    struct Case {
        const char* source;
        std::string_view status;
    };
    // The second source has an unclosed brace and nothing after "over", so refreshing reports
    // warnings. It is still a refresh, and the editor stays open.
    for (const Case& c : {Case{"x over y", kEquationPreviewRefreshed}, Case{"{x over", kEquationPreviewWarnings}}) {
        SCOPED_TRACE(c.source);
        EditorRun run("[|]");
        run.keys(std::string(kNewEquation) + c.source);
        (void)run.run();
        // A reference into the run, so the checks after the second run read the new state through
        // it.
        EditorState& state = run.state();
        state.kitty.last_error = "Kitty image 1464926208: ENOENT";
        state.raster_worker.last_error = "equation exceeds the local preview budget; source retained";
        state.raster_worker.shown_viewport = ShownViewport{};
        // F9 has to clear both errors, the terminal's and the raster worker's; otherwise an old
        // message would outlive the refresh meant to replace it.
        run.keys("<F9>");
        (void)run.run();
        EXPECT_EQ(state.status, c.status);
        EXPECT_FALSE(state.kitty.last_error);
        EXPECT_FALSE(state.raster_worker.last_error);
        ASSERT_NE(editor_of(run), nullptr);
    }
}

TEST(EquationEditorKeys, EveryKeyEndsADividerDrag) {
    EditorRun run("[|]");
    run.keys(std::string(kNewEquation));
    (void)run.run();
    // Set by hand in place of a mouse press on the divider. Up does nothing to the source, so the
    // end of the drag is the effect to look for.
    run.state().split_dragging = true;
    run.keys("<Up>");
    (void)run.run();
    EXPECT_FALSE(run.state().split_dragging);
}

TEST(EquationEditorKeys, PastesGoIntoTheSource) {
    EditorRun run("ab[|]");
    // Left puts the cursor between x and y, so the paste must go in at 1 and not at the end.
    run.keys(std::string(kNewEquation) + "xy<Left>");
    // A bracketed paste with both kinds of line end: CR LF becomes one line feed and so does a
    // lone CR. Five characters go in at 1, which leaves the cursor at 6.
    run.terminal().type("\x1b[200~1\r\n2\r3\x1b[201~");
    (void)run.run();
    const auto* editor = editor_of(run);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->source, U"x1\n2\n3y");
    EXPECT_EQ(editor->cursor, 6u);
    // A paste while the editor is open must not reach the document behind it or its history.
    EXPECT_EQ(run.document(), "ab[|]");
    EXPECT_TRUE(run.state().history.undo_list.empty());
}

TEST(EquationEditorKeys, TheMouseMovesTheCursorAndTheDivider) {
    // 80 x 24 stacked: preview rows 2-14, divider row 15, source rows 16-22.
    EditorRun run("[|]");
    // Two lines: offsets 0 and 1 are "ab", 2 is the line feed, 3 and 4 are "cd". Home moves the
    // cursor away from the end, where the second click below is not meant to find it.
    run.keys(std::string(kNewEquation) + "ab<Enter>cd<Home>");
    // Column 5 is past the end of "ab", so the click is held to the end of that line.
    run.terminal().type(press(5, 16));
    (void)run.run();
    EXPECT_EQ(editor_of(run)->cursor, 2u);  // the line feed ending the first line
    // Second source row, column 1: the line starts at 3, so the cursor goes to 3 + 1 = 4.
    run.terminal().type(press(1, 17));
    (void)run.run();
    EXPECT_EQ(editor_of(run)->cursor, 4u);
    // Clicks in the preview pane do nothing.
    run.terminal().type(press(1, 5));
    (void)run.run();
    EXPECT_EQ(editor_of(run)->cursor, 4u);

    // Dragging the divider: it follows the pointer and stops at the release.
    run.terminal().type(press(10, 15));
    // The preview starts at row 2, so a divider on row 12 leaves it 10 of the 20 shared rows:
    // 5000.
    run.terminal().type(drag(10, 12));
    (void)run.run();
    EXPECT_TRUE(run.state().split_dragging);
    EXPECT_EQ(run.state().split_ratio, 5000u);
    // The release counts as a last move before the drag ends: row 7 leaves 5 rows of 20, which is
    // 2500.
    run.terminal().type(release(10, 7));
    (void)run.run();
    EXPECT_FALSE(run.state().split_dragging);
    EXPECT_EQ(run.state().split_ratio, 2500u);
    // Without a drag in progress a drag report moves nothing.
    run.terminal().type(drag(10, 20));
    (void)run.run();
    EXPECT_EQ(run.state().split_ratio, 2500u);

    // While the palette is open the mouse is ignored: a press on the divider
    // (row 2 + 5 now) starts no drag.
    run.keys("<F5>");
    run.terminal().type(press(0, 7));
    (void)run.run();
    EXPECT_FALSE(run.state().split_dragging);
    run.keys("<F5>");
    // The same press with the palette closed does start a drag, which shows that the row was right
    // and that the palette alone held it back.
    run.terminal().type(press(0, 7));
    (void)run.run();
    EXPECT_TRUE(run.state().split_dragging);
}

}  // namespace
}  // namespace vt
