// The program inside tmux, which answers only the device attributes: the
// graphics fallback follows the locale, resizes are reported, keys arrive,
// and with tmux's extended keys on Ctrl-Enter and Ctrl-Backspace arrive as
// themselves.
#include <gtest/gtest.h>

#include "editor/harness/fixture_notation.hpp"
#include "editor/harness/tmux_session.hpp"
#include "export/open/open_document.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

// Drives the program inside real tmux panes, from the choice of equation rendering at start to
// saving a document. Each test starts its own TmuxSession with a size, arguments, environment and
// working directory, then alternates sending keys with waiting for text in the captured pane. The
// waits are what keep test and program in step: keys sent before the expected prompt is up could
// land in another state. Most checks read the screen; the extended keys test instead loads the
// saved file and compares its codes.
TEST(TmuxEditor, BrailleWithAUtf8Locale) {
    TmuxSession session({80, 24, {}, {"LC_ALL=C.UTF-8"}, ""});
    ASSERT_TRUE(session.wait_for_text("Equation rendering: Braille")) << testing::PrintToString(session.capture());
    session.send_text("Hello from tmux");
    EXPECT_TRUE(session.wait_for_text("Hello from tmux"));
    session.send_keys({"C-z"});
    EXPECT_TRUE(session.wait_for_text("Undone"));
    // One undo per character, and one more with nothing left.
    session.send_keys(
        {"C-z", "C-z", "C-z", "C-z", "C-z", "C-z", "C-z", "C-z", "C-z", "C-z", "C-z", "C-z", "C-z", "C-z", "C-z"});
    // The typed text has 15 characters. The single undo above takes one, 14 of the next 15 take
    // the rest, and the last finds nothing and brings this message. Changing the text means
    // changing the number of undos.
    ASSERT_TRUE(session.wait_for_text("No further history")) << testing::PrintToString(session.capture());
    // With every character undone, F7 ends the program without the save question that the next
    // test has to answer.
    session.send_keys({"F7"});
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(session.standard_error(), "");
}

TEST(TmuxEditor, TheEquationEditorPreviewsInBraille) {
    TmuxSession session({80, 24, {}, {"LC_ALL=C.UTF-8"}, ""});
    ASSERT_TRUE(session.wait_for_text("Equation rendering: Braille")) << testing::PrintToString(session.capture());
    session.send_keys({"M-F9"});
    // The digits are menu choices that lead to the equation editor. Its prompt must be up before
    // the source is typed, or the letters would go to the menus.
    session.send_text("619");
    ASSERT_TRUE(session.wait_for_text("Type WP equation source below")) << testing::PrintToString(session.capture());
    session.send_text("x OVER y");
    ASSERT_TRUE(session.wait_for_text("Live preview")) << testing::PrintToString(session.capture());
    // The preview rows hold braille dots.
    const auto screen = session.capture();
    bool dots = false;
    for (std::size_t row = 2; row <= 14 && row < screen.size(); ++row) {
        // Braille patterns are U+2800 to U+28FF, which in UTF-8 begin with E2 A0 to E2 A3. These
        // four two-byte leads therefore match any braille cell, whatever dots the preview draws.
        for (const char* lead : {"\xe2\xa0", "\xe2\xa1", "\xe2\xa2", "\xe2\xa3"}) {
            dots = dots || screen[row].find(lead) != std::string::npos;
        }
    }
    EXPECT_TRUE(dots) << testing::PrintToString(screen);
    // The first F7 stores the equation and returns to the document, the second asks to leave it.
    // The stored equation is a change, so the save question appears and is answered with n.
    session.send_keys({"F7"});
    ASSERT_TRUE(session.wait_for_text("Equation stored as native WP source"))
        << testing::PrintToString(session.capture());
    session.send_keys({"F7"});
    ASSERT_TRUE(session.wait_for_text("Save changes?")) << testing::PrintToString(session.capture());
    session.send_text("n");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(session.standard_error(), "");
}

TEST(TmuxEditor, TextWithoutAUtf8Locale) {
    TmuxSession session({80, 24, {}, {"LC_ALL=C"}, ""});
    ASSERT_TRUE(session.wait_for_text("Equation rendering: text")) << testing::PrintToString(session.capture());
    // Raw bytes: F7 as xterm sends it.
    session.send_bytes("\x1b[18~");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(TmuxEditor, ResizeIsReported) {
    TmuxSession session({80, 24, {"--no-graphics"}, {"LC_ALL=C.UTF-8"}, ""});
    ASSERT_TRUE(session.wait_for_start());
    session.resize(100, 30);
    EXPECT_TRUE(session.wait_for_text("Screen resized to 100\u00D730")) << testing::PrintToString(session.capture());
    session.resize(60, 20);
    EXPECT_TRUE(session.wait_for_text("Screen resized to 60\u00D720")) << testing::PrintToString(session.capture());
    // The capture has one entry per pane row, so its size confirms the new height apart from the
    // message.
    EXPECT_EQ(session.capture().size(), 20u);
    session.send_keys({"F7"});
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(TmuxEditor, RevealCodesAndSearch) {
    // As a new user would: type, show the codes around the cursor, then find
    // a word from the start and replace it.
    TmuxSession session({60, 20, {"--no-graphics"}, {"LC_ALL=C.UTF-8"}, ""});
    ASSERT_TRUE(session.wait_for_start());
    session.send_text("ab");
    session.send_keys({"Enter"});
    session.send_text("cd");
    session.send_keys({"M-F3"});
    // U+258C marks the cursor in the codes, here after the last typed character.
    EXPECT_TRUE(session.wait_for_text("[HRt]cd\u258C")) << testing::PrintToString(session.capture());
    session.send_keys({"Home", "Up"});
    session.send_keys({"M-F2"});
    // The n answers a question that comes before the search text; the text searched for is ab. The
    // result below shows it: the whole of ab becomes xy. F2 ends the search text and then the
    // replacement.
    session.send_text("nab");
    session.send_keys({"F2"});
    session.send_text("xy");
    session.send_keys({"F2"});
    EXPECT_TRUE(session.wait_for_text("1 replacements")) << testing::PrintToString(session.capture());
    EXPECT_TRUE(session.wait_for_text("xy\u258C[HRt]cd")) << testing::PrintToString(session.capture());
    session.send_keys({"C-z"});
    // One undo restores ab and also puts the cursor back where it stood before the replacement.
    EXPECT_TRUE(session.wait_for_text("\u258Cab[HRt]c")) << testing::PrintToString(session.capture());
    session.send_keys({"F7"});
    EXPECT_TRUE(session.wait_for_text("Exit")) << testing::PrintToString(session.capture());
}

TEST(TmuxEditor, StatusLinePaneAndSearchPopup) {
    // The status line on the last row follows the cursor; Alt-F3 opens the
    // pane above it; F2 shows the Search popup with the text being typed.
    TmuxSession session({60, 20, {"--no-graphics"}, {"LC_ALL=C.UTF-8"}, ""});
    ASSERT_TRUE(session.wait_for_start());
    session.send_text("one two");
    session.send_keys({"Enter"});
    session.send_text("three");
    // Pos is one more than the number of characters and codes before the cursor: 7 for "one two",
    // 1 for the Enter and 5 for "three" make 13, so 14. The space after the number keeps a longer
    // number from matching.
    ASSERT_TRUE(session.wait_for_text("Untitled* Pos 14 ")) << testing::PrintToString(session.capture());
    std::vector<std::string> rows = session.capture();
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_TRUE(rows[19].starts_with("Pg 1 Reflow  L")) << rows[19];
    EXPECT_NE(rows[19].find("Untitled*"), std::string::npos) << rows[19];
    session.send_keys({"M-F3"});
    ASSERT_TRUE(session.wait_for_text("ree\u258C")) << testing::PrintToString(session.capture());
    rows = session.capture();
    // Screen rows are padded with spaces, so the end is trimmed before comparing. In this 20-row
    // pane the codes begin on row 15, rows 16 to 18 stay blank and row 19 is the status line.
    EXPECT_EQ(rows[15].substr(0, rows[15].find_last_not_of(' ') + 1), "ree\u258C");
    for (int row = 16; row < 19; ++row)
        EXPECT_EQ(rows[static_cast<std::size_t>(row)].find_first_not_of(' '), std::string::npos);
    // The search runs forward, so the cursor first goes to the start of the document; from the
    // end, "thr" would lie behind it.
    session.send_keys({"Home", "Home", "Up", "F2"});
    session.send_text("thr");
    ASSERT_TRUE(session.wait_for_text("Forward Search")) << testing::PrintToString(session.capture());
    EXPECT_TRUE(session.wait_for_text("thr\u258C")) << testing::PrintToString(session.capture());
    EXPECT_TRUE(session.wait_for_text("F2 Search/Continue   F1 Cancel"));
    session.send_keys({"F2"});
    EXPECT_TRUE(session.wait_for_text("Found")) << testing::PrintToString(session.capture());
    // The cursor stops just after the match: 8 for the first line and its Enter plus 3 for "thr"
    // make 11 before it, hence 12.
    EXPECT_TRUE(session.wait_for_text("Untitled* Pos 12 ")) << testing::PrintToString(session.capture());
    session.send_keys({"F7"});
    EXPECT_TRUE(session.wait_for_text("Exit")) << testing::PrintToString(session.capture());
}

TEST(TmuxEditor, ExtendedKeysTypeHardPageAndDeleteWord) {
    TempDir dir;
    TmuxSession session({80, 24, {"edit", "doc.wp"}, {"LC_ALL=C.UTF-8"}, dir.path()});
    session.command("set -s extended-keys on");
    // The attributes answer that settles the graphics probe also turned
    // tmux's extended keys on for the pane.
    ASSERT_TRUE(session.wait_for_text("Equation rendering: Braille")) << testing::PrintToString(session.capture());
    session.send_text("one two");
    // Ctrl-Left goes to the start of "two", Ctrl-Backspace deletes that word and Ctrl-Enter puts
    // in a hard page. Without extended keys, Ctrl-Enter would arrive as a plain Enter and the
    // saved text would differ.
    session.send_keys({"C-Left", "C-BSpace", "C-Enter"});
    session.send_text("x");
    session.send_keys({"C-s"});
    ASSERT_TRUE(session.wait_for_text("Saved")) << testing::PrintToString(session.capture());
    session.send_keys({"F7"});
    EXPECT_EQ(session.wait_exit(), 0);
    // The file is read after the program has exited, so the comparison sees what was really saved.
    // The space after "one" stays, because the deletion began at the cursor.
    auto loaded = open_document(dir.file("doc.wp"));
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(fixture_text(loaded->document), "one [HPg]x");
}

}  // namespace
}  // namespace vt::test
