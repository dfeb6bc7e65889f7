// Popup geometry, the field view, wrapping and the fixed texts of the
// dialog popups.
#include "editor/dialogs/list_files_dialog.hpp"

#include <gtest/gtest.h>

#include "editor/draw/popup_frame.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/screen_model.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

// The box is the content plus two cells on each side and the lines plus two rows, then limited and
// centred. For 20 cells and 3 lines on 80 x 25 that is 24 wide and 5 high, at column (80 - 24) / 2
// = 28 and row (25 - 5) / 2 = 10. Ten lines on 4 rows are held to 4 - 2 = 2 rows, and one row
// still gives a height of 1.
TEST(Popup, BoxGeometry) {
    struct Case {
        const char* name;
        std::uint32_t columns, rows;
        std::size_t content, lines;
        PopupBox box;
    };
    const std::vector<Case> cases{
        {"centred on 80 x 25", 80, 25, 20, 3, {28, 10, 24, 5}},
        {"cut to the terminal's width", 10, 25, 40, 1, {0, 11, 10, 3}},
        {"a narrow terminal keeps at least one column", 0, 25, 5, 1, {0, 11, 1, 3}},
        {"at most two rows less than the terminal", 80, 4, 5, 10, {35, 1, 9, 2}},
        {"a one-row terminal", 80, 1, 5, 2, {35, 0, 9, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(popup_box(c.columns, c.rows, c.content, c.lines), c.box);
    }
}

// The bytes are fed to a screen model, so the rows compared are what a terminal would show. On 10
// columns the box takes the full width and keeps 10 - 4 = 6 cells for text, which is "a muc" and
// the ellipsis.
TEST(Popup, DrawsTitleAndLinesThatFit) {
    struct Case {
        const char* name;
        std::uint16_t columns, rows;
        std::vector<std::string> expected;  // screen rows from the box's top, trimmed
    };
    const std::vector<std::string> lines{"one", "two", "a much longer line"};
    const std::vector<Case> cases{
        {"all of it", 40, 10, {"Title", "one", "two", "a much longer line"}},
        {"cut with an ellipsis on 10 columns", 10, 10, {"Title", "one", "two", "a muc\u2026"}},
        {"only the title under height 3", 40, 4, {"Title"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalOutput out;
        const PopupBox box = draw_popup(out, Theme{}, c.columns, c.rows, "Title", lines);
        ScreenModel screen(c.columns, c.rows);
        screen.feed(out.bytes());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // Text starts two cells inside the box. substr counts bytes, which matches columns
            // here as long as the cells before the text are one byte each, and it throws if the
            // row is shorter than that offset.
            std::string row = screen.row(static_cast<int>(box.top + i)).substr(box.left + 2);
            // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
            // row is erased and compares as empty.
            row.erase(row.find_last_not_of(' ') + 1);
            EXPECT_EQ(row, c.expected[i]);
        }
        // Three lines ask for 5 rows, but a 4-row terminal allows only 2, which leaves room for
        // the title and none of the lines.
        if (c.rows == 4) {
            EXPECT_EQ(box.height, 2u);
        }
    }
    // A size that cannot be read centres in 80 x 25.
    TerminalOutput out;
    // 18 is the width of "a much longer line", the widest of the three.
    EXPECT_EQ(draw_popup(out, Theme{}, 0, 0, "T", lines), popup_box(80, 25, 18, 3));
}

// The view scrolls so that the cursor keeps a cell of its own inside the field. Three wide
// characters in 4 cells with the cursor at the end show just one: two would fill all 4 cells and
// leave none for the cursor, so it stands at column 2.
TEST(Popup, InputFieldView) {
    struct Case {
        const char* name;
        std::u32string text;
        std::size_t cursor;
        std::uint32_t width;
        std::string visible;
        std::uint16_t column;
    };
    std::u32string hundred;
    // The alphabet repeats, so the character at index i is the letter i % 26 and a wrong scroll
    // offset shows up as different letters.
    for (char32_t i = 0; i < 100; ++i) hundred += U'a' + i % 26;
    const std::vector<Case> cases{
        {"short text", U"abc", 1, 20, "abc", 1},
        {"100 characters in 20 cells, cursor at the end", hundred, 100, 20, "wxyzabcdefghijklmnov", 19},
        {"controls shown as pictures", U"a\x01", 2, 10, "a\u2401", 2},
        {"wide characters count two", U"\u4e00\u4e00\u4e00", 3, 4, "\u4e00", 2},
        {"no width", U"abc", 3, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldView view = input_field_view(LineEditor{c.text, c.cursor, false}, c.width);
        if (std::string(c.name).starts_with("100")) {
            // The last 19 characters, then the field's last cell for the cursor.
            std::string expected;
            // Index 81 is d (81 % 26 = 3) and index 99 is v (99 % 26 = 21), 19 letters in all. The
            // letters are ASCII, so narrowing them to char loses nothing.
            for (std::size_t i = 81; i < 100; ++i) expected += static_cast<char>(hundred[i]);
            EXPECT_EQ(view.text, expected);
        } else {
            EXPECT_EQ(view.text, c.visible);
        }
        EXPECT_EQ(view.cursor, c.column);
    }
}

// Empty text still gives one line, so a popup has a row to show for it, and a width of 0 is taken
// as 1 rather than making no progress.
TEST(Popup, WrapTextAtLeastOne) {
    EXPECT_EQ(wrap_text_at_least_one("", 5), std::vector<std::string>{""});
    EXPECT_EQ(wrap_text_at_least_one("abcdefg", 3), (std::vector<std::string>{"abc", "def", "g"}));
    EXPECT_EQ(wrap_text_at_least_one("ab", 0), (std::vector<std::string>{"a", "b"}));
    // A line break in the text does not start a new line; it is shown as its control picture.
    EXPECT_EQ(wrap_text_at_least_one("a\nb", 10), std::vector<std::string>{"a\u240ab"});
    const std::vector<std::string> long_text = wrap_text_at_least_one(std::string(5000, 'x'), 100);
    // Ten full lines of 100 and a last one of 24 make 1024 characters: longer text is cut there
    // before it fills the popup.
    EXPECT_EQ(long_text.size(), 11u);
    EXPECT_EQ(long_text.back().size(), 24u);
}

TEST(Popup, ListFilesLines) {
    TempDir dir;
    // The list holds nothing but paths, so whether an entry is a folder has to come from the disk.
    // That is why sub and a.wp are really created while gone is not.
    std::filesystem::create_directory(dir.file("sub"));
    write_file(dir.file("a.wp"), {'x'});
    mode::ListFiles list{dir.path(), {"/", dir.file("sub"), dir.file("a.wp"), dir.file("gone")}, 2};
    // Entries are shown by name, folders with a slash added, which makes the root "//". An entry
    // missing from the disk is still listed, without a slash.
    EXPECT_EQ(file_list_lines(list, 0, 10), (std::vector<std::string>{"  //", "  sub/", "> a.wp", "  gone"}));
    // The last two arguments are the first entry and the number of lines. The mark follows the
    // selected entry, index 2, and not its place in the visible part.
    EXPECT_EQ(file_list_lines(list, 1, 2), (std::vector<std::string>{"  sub/", "> a.wp"}));
    // The parent of a one-component relative folder is the current folder.
    const mode::ListFiles relative{"folder", {std::filesystem::path()}, 0};
    EXPECT_EQ(file_list_lines(relative, 0, 10), std::vector<std::string>{"> ./"});
}

// The line break after each row keeps an expected text from matching across two rows.
std::string screen_text(const EditorRun& run) {
    std::string text;
    for (const std::string& row : run.screen()) text += row + "\n";
    return text;
}

// Each expected text may stand anywhere on the screen, so these cases fix the wording and leave
// positions to the geometry tests.
TEST(Popup, ModeTexts) {
    struct Case {
        const char* name;
        const char* fixture;
        const char* keys;
        std::vector<std::string> texts;
    };
    // In the search case the first Left passes b and the second the whole [Bold On] code, so the
    // cursor bar stands between a and the code. In the replace cases n or y answers the confirm
    // question, ab is the text to find and F2 moves on to the replacement. The undelete case
    // deletes backwards three times, yet the text is offered in document order, as one deletion.
    const std::vector<Case> cases{
        {"help", "", "<F3>", {"Velloc Tessaron \u2014 Help", "WP 5.1 keyboard", "F5 List       F6 Bold"}},
        {"exit", "", "x<F7>", {"Exit", "Save changes?  Y Yes   N No   C Cancel"}},
        {"print", "", "<Shift-F7>", {"Print", "1 PDF", "2 LaTeX", "3 Both", "6 View Document (PDF preview)"}},
        {"save as",
         "",
         "<F10>",
         {"Save As", "> UNTITLED.WP", "Format: WP 5.1    F2 WP 5.1 / F3 WP 6.0",
          "WP 5.1: palette images | WP 6.0: 24-bit color", "Enter / F10 / Ctrl-S Save   F1 Cancel",
          "Type replaces selected name; arrows edit it"}},
        {"save as WP 6.0 and Markdown",
         "",
         "<F10><F3>n.md",
         {"Format: WP 6.0", ".md filename selects lossy Markdown, not WP binary"}},
        {"save as with the empty-name refusal", "", "<F10><Backspace><Enter>", {"Filename cannot be empty"}},
        {"retrieve prompt",
         "",
         "<Shift-F10>ab",
         {"Retrieve file (empty = block buffer)", "> ab", "Enter Apply   F1 Cancel"}},
        {"forward search with a code in the text",
         "",
         "<F2>a<F6>b<Left><Left>",
         {"Forward Search", "a\u258C[Bold On]b", "F2 Search/Continue   F1 Cancel"}},
        {"backward search, empty", "", "<Shift-F2>", {"Backward Search", "  \u258C"}},
        {"replace asks about confirming", "", "<Alt-F2>", {"Replace: confirm each replacement? Y/N"}},
        {"replace with", "x", "<Alt-F2>nab<F2>c", {"Replace with", "c\u258C"}},
        {"replace this occurrence", "ab ab", "<Alt-F2>yab<F2>c<F2>", {"Replace this occurrence? Y/N/A (all)"}},
        {"undelete shows line breaks as pictures",
         "a[HRt]b[|]",
         "<Backspace><Backspace><Backspace><Esc>",
         {"Undelete", "a\u240ab", "1 Restore   2 Previous deletion   F1 Cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(c.fixture);
        run.keys(c.keys);
        (void)run.run();
        const std::string text = screen_text(run);
        for (const std::string& expected : c.texts)
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

TEST(Popup, SaveAsFieldHoldsTheCursorAndShowsTheSelection) {
    EditorRun run("");
    run.keys("<F10>");
    (void)run.run();
    // 80 x 24: the widest line is 45 cells, so the box is 49 wide at
    // column 15, 7 high at row 8; the field starts 4 columns in, a row down.
    EXPECT_EQ(run.model().cursor_row(), 9);
    // The name starts after the two cells of padding and the "> " prompt, and the cursor stands
    // behind the 11 characters of UNTITLED.WP.
    EXPECT_EQ(run.model().cursor_column(), 15 + 4 + 11);
    EXPECT_TRUE(run.model().cursor_visible());
    // This erases 43 cells, the field's full width: the 45 cells of text less the two of the
    // prompt.
    EXPECT_NE(run.terminal().output().find("\x1b[43X"), std::string::npos);
}

}  // namespace
}  // namespace vt::test
