// Keys and their timing under a pseudo-terminal, as a person types them: Esc
// and then a key a moment later (each written after the program has read
// the one before, so each arrives in a read of its own however busy the
// machine) are Esc and that key, "[" and "O" among them; a paste opener
// whose paste never ends gives the keyboard back at its first pause or
// while keys keep coming, while a paste that keeps streaming goes in whole;
// keys typed while the document loads are not echoed and act as typed.
// (Keys a terminal writes together behind an ESC, which keep their Alt:
// pty_editor_test.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "editor/harness/pty_session.hpp"
#include "support/test_support.hpp"
#include "support/wp_reader.hpp"

namespace vt::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

PtyOptions in_folder(const TempDir& dir) {
    PtyOptions options;
    options.args = {"edit", "doc.wp", "--graphics", "none", "--text-sizing", "off"};
    options.working_directory = dir.path();
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8"};
    return options;
}

// Writes `first`, and `second` once the program has read `first` and at
// least `apart` has passed since `first` was written.
void press_apart(PtySession& session, std::string_view first, std::chrono::milliseconds apart,
                 std::string_view second) {
    const auto pressed = Clock::now();
    session.send(first);
    ASSERT_TRUE(session.wait_until_read());
    std::this_thread::sleep_until(pressed + apart);
    session.send(second);
    ASSERT_TRUE(session.wait_until_read());
}

// Esc, then Down or F6 60, 100 and 300 ms later: each key does its own work.
// The Esc (Cancel, with no block and no deletion to offer) changes nothing;
// taken as Alt with the key, Down was an unassigned key and F6 a Flush Right.
TEST(PtyKeyTiming, EscapeThenAKeyAMomentLater) {
    TempDir dir;
    PtySession session(in_folder(dir));
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    session.keys("a<Enter>b<Enter>c<Enter>d<Ctrl-Home>");
    const std::chrono::milliseconds delays[] = {60ms, 100ms, 300ms};
    for (int i = 0; i < 3; ++i) {
        press_apart(session, "\x1b", delays[i], "\x1b[B");
        session.keys(std::to_string(i + 1) + "<Home>");
    }
    session.keys("<End>");
    for (int i = 0; i < 3; ++i) {
        session.keys(" ");
        press_apart(session, "\x1b", delays[i], "\x1b[17~");
        session.keys("b" + std::to_string(i + 1) + "<F6>");
    }
    session.keys("<Ctrl-s>");
    ASSERT_TRUE(session.wait_for_text("Saved")) << session.screen_text();
    session.keys("<F7>");
    ASSERT_EQ(session.wait_exit().status, 0) << session.screen_text();

    const Bytes saved = read_file(dir.file("doc.wp"));
    EXPECT_EQ(wpd2text_of(saved), "a\n1b\n2c\n3d b1 b2 b3\n");
    EXPECT_EQ(wpd2html_bold_words(wpd2html_of(saved)), (std::set<std::string>{"b1", "b2", "b3"}));
}

// A paste whose end never comes, then F7 pressed again and again: once a
// second, so that the paste's pause passes before each (the first F7
// already reaches the editor), or every 0.3 s, so that input never pauses.
// The keyboard comes back (the Exit question), and nothing of the keys is
// typed into the document.
TEST(PtyKeyTiming, APasteThatLostItsEndGivesTheKeyboardBack) {
    const struct {
        const char* name;
        std::string typed;
        std::string paste;
        std::chrono::milliseconds every;
        bool first_press;  // the first F7 gives the question
        std::string row;
    } cases[] = {
        {"an opener alone, F7 once a second", "abc", "\x1b[200~", 1000ms, true, "abc"},
        {"an opener and text, F7 every 0.3 s", "", "\x1b[200~hello world", 300ms, false, "hello world"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PtySession session(in_folder(dir));
        ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
        session.keys(c.typed);
        ASSERT_TRUE(session.wait_for([&](const ScreenModel& s) { return s.row(0) == c.typed; }))
            << session.screen_text();
        const auto opened = Clock::now();
        session.send(c.paste);
        ASSERT_TRUE(session.wait_until_read());
        bool asked = false;
        for (int press = 1; press <= 40 && !asked; ++press) {
            std::this_thread::sleep_until(opened + press * c.every);
            session.send("\x1b[18~");
            ASSERT_TRUE(session.wait_until_read());
            asked = session.wait_for_text("Save changes?", c.first_press ? kEventWait : 1ms);
            if (c.first_press) {
                ASSERT_TRUE(asked) << session.screen_text();
            }
        }
        ASSERT_TRUE(session.wait_for_text("Save changes?")) << session.screen_text();
        EXPECT_EQ(session.screen().row(0), c.row);
        session.keys("n");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    }
}

// A paste that keeps streaming for longer than the paste's pause (about
// 50 KB in 40 pieces, each written 50 ms after the program read the one
// before, well within the pause): it goes in whole, ended by its marker.
TEST(PtyKeyTiming, AStreamingPasteGoesInWhole) {
    TempDir dir;
    PtySession session(in_folder(dir));
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    std::string text;
    session.send("\x1b[200~");
    for (int piece = 0; piece < 40; ++piece) {
        std::string words;
        for (int word = 0; word < 200; ++word) words += "w" + std::to_string(piece * 200 + word) + " ";
        text += words;
        session.send(words);
        ASSERT_TRUE(session.wait_until_read());
        std::this_thread::sleep_for(50ms);
    }
    session.send("end\x1b[201~");
    session.keys("<Ctrl-s>");
    ASSERT_TRUE(session.wait_for_text("Saved")) << session.screen_text();
    session.keys("<F7>");
    ASSERT_EQ(session.wait_exit().status, 0) << session.screen_text();
    EXPECT_EQ(wpd2text_of(read_file(dir.file("doc.wp"))), text + "end\n");
}

// Esc, then "[" or "O" a moment later and a letter 600 ms after that: Esc
// (Cancel, which changes nothing here) and the two characters typed. The
// first time within the first two seconds, while the start-up probe's reply
// is due (the terminal answers nothing), then after them.
TEST(PtyKeyTiming, EscapeThenABracketAndALetter) {
    TempDir dir;
    PtyOptions options = in_folder(dir);
    options.args = {"edit", "doc.wp", "--graphics", "none", "--text-sizing", "auto"};
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    const auto typed = [&](std::string_view bracket, std::chrono::milliseconds apart, std::string_view letter) {
        press_apart(session, "\x1b", apart, bracket);
        std::this_thread::sleep_for(600ms);
        session.send(letter);
        ASSERT_TRUE(session.wait_until_read());
    };
    typed("[", 5ms, "c");
    ASSERT_TRUE(session.wait_for([](const ScreenModel& s) { return s.row(0) == "[c"; })) << session.screen_text();
    std::this_thread::sleep_for(2s);
    typed("[", 100ms, "c");
    typed("O", 50ms, "k");
    ASSERT_TRUE(session.wait_for([](const ScreenModel& s) { return s.row(0) == "[c[cOk"; })) << session.screen_text();
    session.keys("<Ctrl-s>");
    ASSERT_TRUE(session.wait_for_text("Saved")) << session.screen_text();
    session.keys("<F7>");
    ASSERT_EQ(session.wait_exit().status, 0) << session.screen_text();
    EXPECT_EQ(wpd2text_of(read_file(dir.file("doc.wp"))), "[c[cOk\n");
}

// Keys typed while the document loads (held back for the test): the
// terminal is the editor's already, so nothing is echoed, and each acts as
// the key it was once the document is there: "XY" typed, then Esc and F7
// 100 ms apart give the Exit question (read together they would be Alt-F7,
// Columns/Table).
TEST(PtyKeyTiming, KeysTypedWhileTheDocumentLoads) {
    TempDir dir;
    write_file(dir.file("doc.md"), ascii("Some text.\n"));
    PtyOptions options = in_folder(dir);
    options.args = {"edit", "doc.md", "--graphics", "none", "--text-sizing", "off"};
    options.env.push_back("RU51_LOAD_DELAY_MS=3000");
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_text("Loading doc.md\u2026")) << session.screen_text();
    session.send("XY");
    ASSERT_TRUE(session.wait_until_read());
    press_apart(session, "\x1b", 100ms, "\x1b[18~");
    ASSERT_TRUE(session.wait_for_text("Save changes?")) << session.screen_text();
    EXPECT_TRUE(session.screen().row(0).starts_with("XYSome text.")) << session.screen_text();
    // Nothing of the keys came back before the document's first frame (the
    // first to show or hide the cursor after the set-up hid it).
    const std::string& out = session.output();
    const std::size_t set_up = out.find("\x1b[?25l");
    ASSERT_NE(set_up, std::string::npos);
    const std::string before_document = out.substr(0, out.find("\x1b[?25", set_up + 1));
    EXPECT_NE(before_document.find("Loading doc.md"), std::string::npos);
    EXPECT_EQ(before_document.find("XY"), std::string::npos) << testing::PrintToString(before_document);
    EXPECT_EQ(before_document.find("^["), std::string::npos) << testing::PrintToString(before_document);
    session.keys("n");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
}

}  // namespace
}  // namespace vt::test
