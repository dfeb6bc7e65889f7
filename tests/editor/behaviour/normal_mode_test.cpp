// Normal-mode editing through the real event loop: typing, moves, deletion,
// blocks, attribute toggles, undo, and the commands of later dialogs.
#include <gtest/gtest.h>

#include "editor/harness/editor_run.hpp"

namespace vt::test {
namespace {

// Each row gives a name, the starting text, the keys, then the expected text, status and screen
// rows, with {} where the row states no expectation; [|] marks the cursor and [<] the start of a
// block. Vertical moves remember a goal column: from column 3, Up through the two-character row
// "ab" still lands at column 3 of the row above. Typeover replaces the next character and leaves
// codes in place, so X typed before [Bold On]ab gives X[Bold On]b, with the cursor before the
// code.
TEST(NormalMode, TypingMovingAndDeleting) {
    run_behaviour_table({
        {"typing", "", "Hello", "Hello[|]", "Ready", {{"Hello"}}},
        {"typing inserts at the cursor", "ac[|]", "<Left>b", "ab[|]c", {}, {}},
        {"capitals and accents as sent",
         "",
         "A\xc3\xa9<Shift-B>",
         "A\xc3\xa9"
         "B[|]",
         {},
         {}},
        {"backspace", "abc[|]", "<Backspace>", "ab[|]", {}, {}},
        {"backspace at the start", "[|]abc", "<Backspace>", "[|]abc", {}, {}},
        {"delete", "[|]abc", "<Delete>", "[|]bc", {}, {}},
        {"delete at the end", "abc[|]", "<Delete>", "abc[|]", {}, {}},
        {"enter", "ab[|]cd", "<Enter>", "ab[HRt][|]cd", {}, {{"ab", "cd"}}},
        {"hard page", "ab[|]", "<Ctrl-Enter>", "ab[HPg][|]", {}, {}},
        {"left stops at 0", "a[|]b", "<Left><Left>", "[|]ab", {}, {}},
        {"right stops at the end", "a[|]b", "<Right><Right>", "ab[|]", {}, {}},
        {"home and end of the row", "one two[HRt]thr[|]ee", "<Home>", "one two[HRt][|]three", {}, {}},
        {"end lands on the row's last element", "[|]one two[HRt]three", "<End>", "one two[|][HRt]three", {}, {}},
        {"home home down", "[|]ab[HRt]cd", "<Home><Home><Down>", "ab[HRt]cd[|]", {}, {}},
        {"home home up", "ab[HRt]c[|]d", "<Home><Home><Up>", "[|]ab[HRt]cd", {}, {}},
        {"top", "ab[HRt]c[|]d", "<Ctrl-Home>", "[|]ab[HRt]cd", {}, {}},
        {"top by page up", "ab[HRt]c[|]d", "<Ctrl-PageUp>", "[|]ab[HRt]cd", {}, {}},
        {"word right", "fo[|]o_bar baz", "<Ctrl-Right>", "foo_bar [|]baz", {}, {}},
        {"word left", "foo_bar [|]baz", "<Ctrl-Left>", "[|]foo_bar baz", {}, {}},
        {"word right at the end", "ab[|]  [Bold On] ", "<Ctrl-Right>", "ab  [Bold On] [|]", {}, {}},
        {"delete word", "fo[|]o bar", "<Ctrl-Backspace>", "fo[|]bar", {}, {}},
        {"delete to the row's end", "a[|]bc[HRt]d", "<Ctrl-End>", "a[|][HRt]d", {}, {}},
        {"up keeps the goal column", "abcdef[HRt]ab[HRt]abc[|]def", "<Up><Up>", "abc[|]def[HRt]ab[HRt]abcdef", {}, {}},
        {"down through a short line",
         "abc[|]def[HRt]ab[HRt]abcdef",
         "<Down><Down>",
         "abcdef[HRt]ab[HRt]abc[|]def",
         {},
         {}},
        {"up on the first row", "ab[|]c", "<Up>", "ab[|]c", {}, {}},
        {"down on the last row", "ab[|]c", "<Down>", "ab[|]c", {}, {}},
        {"typeover", "[|]abc", "<Insert>XY", "XY[|]c", "Typeover", {}},
        {"typeover past codes", "[|][Bold On]ab", "<Insert>X", "X[|][Bold On]b", {}, {}},
        {"insert again", "[|]abc", "<Insert><Insert>X", "X[|]abc", "Insert", {}},
        {"tab code", "a[|]b", "<Tab>", "a[Tab: Auto][|]b", {}, {}},
        {"tab between cells",
         "[Tbl Def 1200 1200][Row][Cell 0]a[|]b[Cell 1]c[Table Off]",
         "<Tab>",
         "[Table: 2 columns][Row][Cell 1 Span 1\u00D71]ab[Cell 2 Span 1\u00D71][|]c[Table Off]",
         {},
         {}},
        {"keypad keys as their twins", "", "<KP-1><KP-.><KP-Enter>2<KP-Left>", "1.[HRt][|]2", {}, {}},
    });
}

// Without a block, F6 inserts an On/Off pair and leaves the cursor between them; pressed again
// there, it steps over the Off code instead of adding another. With a block, the pair wraps the
// block, but inside text that is already bold the closing code is a second Bold On, because the
// text after the block must stay bold. One undo takes back both codes of a toggle.
TEST(NormalMode, AttributesAndUndo) {
    run_behaviour_table({
        {"bold on", "ab[|]", "<F6>", "ab[Bold On][|][Bold Off]", "Bold on", {}},
        {"bold off steps over", "ab[|]", "<F6>x<F6>", "ab[Bold On]x[Bold Off][|]", "Bold off", {}},
        {"underline", "[|]", "<F8>", "[Underline On][|][Underline Off]", "Underline on", {}},
        {"bold over a block", "[<]ab[|]c", "<F6>", "[Bold On]ab[Bold Off][|]c", "Bold on", {}},
        {"bold over a block in bold",
         "[Bold On]a[<]b[|]c[Bold Off]",
         "<F6>",
         "[Bold On]a[Bold On]b[Bold On][|]c[Bold Off]",
         {},
         {}},
        {"undo one key", "abc[|]", "d<Ctrl-z>", "abc[|]", "Undone", {}},
        {"redo", "abc[|]", "d<Ctrl-z><Ctrl-y>", "abcd[|]", "Redone", {}},
        {"nothing to undo", "abc[|]", "<Ctrl-z>", "abc[|]", "No further history", {}},
        {"upper-case Ctrl-Z is no undo", "abc[|]", "d<Ctrl-Z>", "abcd[|]", "Unassigned key", {}},
        {"undo a toggle", "ab[|]", "<F6><Ctrl-z>", "ab[|]", "Undone", {}},
        {"undo a block delete", "[<]ab[|]c", "<Delete><Ctrl-z>", "[<]ab[|]c", "Undone", {}},
    });
}

// A cut waits for a destination: cutting "ab" from "abcd" leaves "cd", two Rights reach its end,
// and Enter drops the block there, giving "cdab". While a block is being marked, a typed character
// is searched for rather than inserted, and Enter searches for the next hard return, or goes to
// the end of the text if there is none. Esc depends on the state: it ends a block, opens Undelete
// when something has been deleted, or else just reports Cancel.
TEST(NormalMode, BlocksAndUndelete) {
    run_behaviour_table({
        {"cut and place", "[<]ab[|]cd", "<Ctrl-Delete><Right><Right><Enter>", "cdab[|]", {}, {}},
        {"cut reports", "[<]ab[|]cd", "<Ctrl-Delete>", "[|]cd", "Move cursor; Enter retrieves the block", {}},
        {"cut without a block", "ab[|]cd", "<Ctrl-Delete>", "ab[|]cd", "Ready", {}},
        {"block start and end", "a[|]bc", "<Alt-F4><Right>", "a[<]b[|]c", {}, {}},
        {"block removed", "a[|]bc", "<Alt-F4><Alt-F4>", "a[|]bc", {}, {}},
        {"cancel ends a block", "a[|]bc", "<Alt-F4><Right><Esc>", "ab[|]c", "Cancel", {}},
        {"cancel alone", "a[|]bc", "<Esc>", "a[|]bc", "Cancel", {}},
        {"cancel opens Undelete, which restores", "ab[|]c", "<Backspace><Esc>1", "ab[|]c", {}, {}},
        {"typing extends a block", "[|]ab.cd", "<Alt-F4>.", "[<]ab.[|]cd", {}, {}},
        {"the cursor's own character is not looked at",
         "[|].a",
         "<Alt-F4>.",
         "[<][|].a",
         "Character not found in block range",
         {}},
        {"enter extends a block", "[|]ab[HRt]cd", "<Alt-F4><Enter>", "[<]ab[HRt][|]cd", {}, {}},
        {"enter without a hard return", "[|]abcd", "<Alt-F4><Enter>", "[<]abcd[|]", {}, {}},
        {"delete a block", "[<]ab[|]cd", "<Delete>", "[|]cd", {}, {}},
    });
}

// Most rows here check that a key reaches its command through the status it leaves. The rows that
// expect an untouched empty text guard against unbound keys being typed as characters.
TEST(NormalMode, CommandsOfLaterDialogs) {
    run_behaviour_table({
        {"save as", "", "<F10>", {}, "F2 WP 5.1 / F3 WP 6.0; Enter saves on this computer", {}},
        {"ctrl-s untitled", "", "<Ctrl-s>", {}, "F2 WP 5.1 / F3 WP 6.0; Enter saves on this computer", {}},
        {"save a copy", "", "<Ctrl-Shift-s>", {}, "Save a copy under a new name; existing files are protected", {}},
        {"compose by ctrl-2", "", "<Ctrl-2>8,1<Enter>", "\u03b1[|]", "Format inserted", {}},
        {"compose by ctrl-space", "", "<Ctrl-Space>8,1<Enter>", "\u03b1[|]", "Format inserted", {}},
        {"end field", "", "<F9>", {}, "No active field", {}},
        {"unassigned", "", "<Ctrl-q>", {}, "Unassigned key", {}},
        {"media keys are unassigned", "", "<MediaPlay>", "[|]", "Unassigned key", {}},
        {"alt characters never type", "", "<Alt-x>", "[|]", "Unassigned key", {}},
    });
}

// The codes carry positions, not distances: Indent from the start of a line stops at 1.5", Rgt
// Align is at 7.5", and an indent near the right edge is held at 7.499" so that it stays short of
// that margin.
TEST(NormalMode, CodesAtTheCursor) {
    const std::string long_line(79, 'x');
    // The strings built for c_str() are temporaries that live until the end of this full call, so
    // the pointers stay valid while the table runs; moving the table into a variable would leave
    // them dangling.
    run_behaviour_table({
        {"indent to the next half inch", "", "<F4>", "[Indent: 1.5\"][|]", {}, {}},
        {"indent from both margins", "", "<Shift-F4>", "[L/R Indent: 1.5\"][|]", {}, {}},
        {"indent capped inside the right margin",
         (long_line + "[|]").c_str(),
         "<F4>",
         long_line + "[Indent: 7.499\"][|]",
         {},
         {}},
        {"center", "", "<Shift-F6>", "[Center Margins: 4.25\"][|]", {}, {}},
        {"flush right", "", "<Alt-F6>", "[Rgt Align: 7.5\"][|]", {}, {}},
    });
}

TEST(NormalMode, PagesFollowTheTextArea) {
    std::string lines;
    // Each line is two elements, the x and its hard return, and thirty of them leave room for the
    // largest move expected below, so the end of the text never cuts a page short.
    for (int i = 0; i < 30; ++i) lines += "x[HRt]";
    const auto row_after = [&](std::uint16_t height, bool reveal) {
        test::RunSettings settings;
        settings.grid = {20, height};
        EditorRun run(lines, settings);
        // Set directly in the state before the keys are played, so PageDown already sees the
        // reduced text area.
        run.state().reveal_codes = reveal;
        run.keys("<PageDown>");
        (void)run.run();
        // Dividing by two turns the element index into a row number whichever side of the x the
        // cursor is on: 14 and 15 both give row 7.
        return run.state().cursor / 2;
    };
    // With six rows, Reveal Codes makes no difference: the move is 5, the height less one, just as
    // eight rows without it give 7. With eight rows it shortens the move to 3.
    EXPECT_EQ(row_after(6, true), 5u);
    EXPECT_EQ(row_after(8, true), 3u);
    EXPECT_EQ(row_after(8, false), 7u);
    // The height less one would be 0 here, but PageDown still has to advance by at least one row.
    EXPECT_EQ(row_after(1, false), 1u);
}

// The search starts one element past the cursor. With the cursor at 0 and 1999 further letters,
// the full stop is at index 2000, the last place looked at; one more letter puts it at 2001 and
// out of reach. A failed search leaves the cursor where it was and the block still open.
TEST(NormalMode, BlockSearchReachesTwoThousandElements) {
    const std::string reach(1999, 'a');
    const std::string beyond(2000, 'a');
    run_behaviour_table({
        {"the 2000th element after the cursor",
         ("[|]a" + reach + ".x").c_str(),
         "<Alt-F4>.",
         "[<]a" + reach + ".[|]x",
         {},
         {}},
        {"the 2001st is not looked at",
         ("[|]a" + beyond + ".x").c_str(),
         "<Alt-F4>.",
         "[<][|]a" + beyond + ".x",
         "Character not found in block range",
         {}},
    });
}

TEST(NormalMode, ExitWhenUnmodifiedEndsTheRun) {
    EditorRun run("abc");
    run.keys("<F7>");
    EXPECT_TRUE(run.run().has_value());
    // The quit flag shows that F7 itself ended the run, with no question asked because nothing had
    // been changed.
    EXPECT_TRUE(run.state().quit);
}

// Each typed letter is its own undo step, so two undos are needed to get back to the starting
// text. The second run checks the same thing by its effect: F7 ends it straight away, as for an
// untouched document.
TEST(NormalMode, UndoBackToTheFileClearsModified) {
    EditorRun run("");
    run.keys("ab<Ctrl-z><Ctrl-z>");
    (void)run.run();
    EXPECT_FALSE(run.state().document.document.modified);
    EditorRun again("");
    again.keys("ab<Ctrl-z><Ctrl-z><F7>");
    EXPECT_TRUE(again.run().has_value());
}

TEST(NormalMode, DeletionsFillTheUndeleteList) {
    // Consecutive deletions merge; another key in between starts an entry;
    // the list keeps three.
    EditorRun run("abcdef[|]");
    // From "abcdef" the two Backspaces take "f" and "e", the next takes "c", the next "a", and
    // Delete takes "b", leaving "d". The last Left is already at the start and cannot move, yet it
    // still separates "a" from "b".
    run.keys("<Backspace><Backspace><Left><Backspace><Left><Backspace><Left><Delete>");
    (void)run.run();
    const auto& deletions = run.state().deletions;
    ASSERT_EQ(deletions.size(), 3u);
    // Works for deletions of plain ASCII characters: std::get throws if an element is a code, and
    // the cast keeps one byte of each scalar. The newest deletion is at index 0.
    const auto text = [](const Document& clip) {
        std::string out;
        for (const Element& e : clip.elements) out += static_cast<char>(std::get<element_kind::Char>(e.kind).scalar);
        return out;
    };
    // "ef" (two Backspaces) was the oldest and is gone.
    EXPECT_EQ(text(deletions[0]), "b");
    EXPECT_EQ(text(deletions[1]), "a");
    EXPECT_EQ(text(deletions[2]), "c");
    // Merging keeps text order, not key order: Backspace takes "b", Delete adds "c" after it, and
    // the second Backspace puts "a" in front, giving "abc".
    EditorRun merged("ab[|]cd");
    merged.keys("<Backspace><Delete><Backspace>");
    (void)merged.run();
    ASSERT_EQ(merged.state().deletions.size(), 1u);
    EXPECT_EQ(text(merged.state().deletions[0]), "abc");
}

}  // namespace
}  // namespace vt::test
