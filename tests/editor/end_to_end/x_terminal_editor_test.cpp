// The editor in real terminals under their own X server: kitty (0.26.5 in
// Debian 12), where with the keyboard flag the editor pushes each key press
// acts once and capitals and accented letters type as pressed, the probe
// settles on kitty images and a stored equation goes out as one; and xterm as
// a VT340, whose device attributes list sixel, so the probe settles on
// Sixel, and whose keys edit as they should; and Ctrl-Enter and
// Ctrl-Backspace typed in xterm and in tmux (extended keys on) inside xterm,
// each checked in the document saved.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>

#include "document/wp5/file/blank_file.hpp"
#include "editor/app/terminal_setup.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/harness/output_checker.hpp"
#include "editor/harness/pty_session.hpp"
#include "editor/harness/screen_model.hpp"
#include "export/open/open_document.hpp"
#include "support/busy_machine.hpp"
#include "support/test_support.hpp"
#include "support/wp_reader.hpp"
#include "test_paths.hpp"

namespace vt::test {
namespace {

// Runs the editor in the terminal with the keys; fails the test when the
// session did not run to its end.
void run_in_terminal(const std::string& mode, const TempDir& dir, const std::vector<std::string>& keys,
                     std::chrono::seconds limit = std::chrono::seconds(120)) {
    std::string command = "timeout " + std::to_string(limit.count()) +
                          " xvfb-run -a -s '-screen 0 1280x1024x24' bash " +
                          shell_quote(VT_SOURCE_DIR "/tests/tools/editor_in_terminal.sh") + " " + mode + " " +
                          shell_quote(program_path()) + " " + shell_quote(dir.path());
    for (const auto& key : keys) command += " " + shell_quote(key);
    command += " > " + shell_quote(dir.file("log.session")) + " 2>&1";
    const int status = std::system(command.c_str());
    const Bytes log = read_file(dir.file("log.session"));
    ASSERT_EQ(status, 0) << std::string(log.begin(), log.end());
}

TEST(RealTerminalX, EachKeyActsOnceInKitty) {
    require_programs({"bash", "timeout", "xvfb-run", "xauth", "Xvfb", "xdotool", "kitty"});
    TempDir dir;
    // a, B (Shift), é, a Backspace that takes only the é, Enter, c, Tab,
    // d, Backspace, Backspace: one press, one action each.
    run_in_terminal(
        "kitty", dir,
        {"a", "shift+b", "eacute", "BackSpace", "Return", "c", "Tab", "d", "BackSpace", "BackSpace", "shift+e"});
    const Bytes screen = read_file(dir.file("screen"));
    const std::string text(screen.begin(), screen.end());
    EXPECT_TRUE(text.starts_with("aB\ncE\n")) << text;
    const Bytes bytes = read_file(dir.file("log"));
    const std::string log(bytes.begin(), bytes.end());
    EXPECT_NE(log.find("\x1b[>1u"), std::string::npos);
    EXPECT_EQ(output_problems(log), std::vector<std::string>{});
    // The probe settled on what kitty answered.
    EXPECT_NE(log.find("Equation rendering: Kitty"), std::string::npos);
}

TEST(RealTerminalX, AStoredEquationShowsAsAKittyImage) {
    require_programs({"bash", "timeout", "xvfb-run", "xauth", "Xvfb", "xdotool", "kitty"});
    TempDir dir;
    // "Area " then Alt-F9, Equation, Create, Edit: the source "pi r^2",
    // stored with F7.
    run_in_terminal(
        "kitty", dir,
        {"A", "r", "e", "a", "space", "alt+F9", "6", "1", "9", "p", "i", "space", "r", "asciicircum", "2", "F7"});
    const Bytes screen = read_file(dir.file("screen"));
    const std::string text(screen.begin(), screen.end());
    EXPECT_NE(text.find("Equation stored as native WP source"), std::string::npos) << text;
    const Bytes bytes = read_file(dir.file("log"));
    const std::string log(bytes.begin(), bytes.end());
    const std::size_t stored = log.find("Equation stored as native WP source");
    ASSERT_NE(stored, std::string::npos);
    // The inline equation went out as an image, and kitty reported no error
    // for it (an error would show as an unavailable preview).
    EXPECT_NE(log.find("\x1b_Ga=T,f=100", stored), std::string::npos);
    EXPECT_EQ(text.find("unavailable"), std::string::npos) << text;
    EXPECT_EQ(output_problems(log), std::vector<std::string>{});
}

// Scrolling through 220 equations and back, kitty drops images the editor
// holds but does not show; each comes back, sent again (directly, so the
// answer it asks for shows in the bytes), and none is left as its source's
// placeholder or reported as an error.
TEST(RealTerminalX, KittyDroppedEquationsComeBack) {
    require_programs({"bash", "timeout", "xvfb-run", "xauth", "Xvfb", "xdotool", "kitty"});
    TempDir dir;
    std::string markdown;
    for (int i = 0; i < 220; ++i) {
        markdown += "Line " + std::to_string(i) + ": $\\frac{x_{" + std::to_string(i) + "}+y}{2}$ end\n\n";
    }
    write_file(dir.file("doc.md"), ascii(markdown));
    const std::string convert = shell_quote(program_path()) + " save-copy " + shell_quote(dir.file("doc.md")) + " " +
                                shell_quote(dir.file("doc.wp")) + " > /dev/null";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    ScopedEnvironment environment;
    environment.set("RU51_KITTY_MEDIUM", "inline");
    std::vector<std::string> keys(70, "Next");
    keys.insert(keys.end(), 70, "Prior");
    run_in_terminal("kitty", dir, keys, kBusyMachineLimit);
    const Bytes screen = read_file(dir.file("screen"));
    const std::string text(screen.begin(), screen.end());
    EXPECT_TRUE(text.starts_with("Line 0:")) << text;
    EXPECT_EQ(text.find("\u25CA"), std::string::npos) << text;
    EXPECT_EQ(text.find("ENOENT"), std::string::npos) << text;
    EXPECT_EQ(text.find("Kitty image"), std::string::npos) << text;
    const Bytes bytes = read_file(dir.file("log"));
    const std::string log(bytes.begin(), bytes.end());
    EXPECT_NE(log.find("\x1b_Ga=T,f=100,t=d,q=0,"), std::string::npos) << "kitty dropped no image";
    EXPECT_EQ(output_problems(log), std::vector<std::string>{});
}

TEST(RealTerminalX, EditsInXterm) {
    require_programs({"bash", "timeout", "xvfb-run", "xauth", "Xvfb", "xdotool", "xterm"});
    TempDir dir;
    // Six edits, F9 (which only sets the status, so the frame that shows
    // it shows the text), then undo past the first edit and leave.
    run_in_terminal("xterm", dir,
                    {"a", "shift+b", "c", "BackSpace", "Return", "d", "F9", "ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z",
                     "ctrl+z", "ctrl+z", "ctrl+z", "F7"});
    const Bytes bytes = read_file(dir.file("log"));
    const std::string log(bytes.begin(), bytes.end());
    EXPECT_EQ(output_problems(log), std::vector<std::string>{});
    EXPECT_TRUE(log.ends_with(restore_bytes(true))) << testing::PrintToString(log.substr(log.size() - 120));
    // The probe settled on what xterm answered.
    EXPECT_NE(log.find("Equation rendering: Sixel"), std::string::npos);
    const std::size_t marked = log.find("No active field");
    ASSERT_NE(marked, std::string::npos);
    ScreenModel typed(80, 24);
    typed.feed(log.substr(0, marked));
    EXPECT_EQ(typed.row(0), "aB");
    EXPECT_EQ(typed.row(1), "d");
    EXPECT_NE(log.find("No further history", marked), std::string::npos);
}

// xterm sends Esc as a lone ESC: Esc, then Down or F6 a moment later (the
// second key pressed once the editor has read the first), are Esc and that
// key: each Down moves to the next line, each F6 turns bold on. So it is in
// tmux inside xterm set up as the README says (escape-time 10 ms; with
// tmux's own 500 ms, tmux itself would make Alt-Down and Alt-F6 of them).
TEST(RealTerminalX, EscapeThenAKeyInXtermAndTmux) {
    require_programs({"bash", "timeout", "xvfb-run", "xauth", "Xvfb", "xdotool", "xterm", "python3", "pgrep", "tmux"});
    for (const std::string mode : {"xterm", "tmux-in-xterm"}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        run_in_terminal(mode, dir,
                        {"a",     "Return", "b",    "Return", "c",      "Return", "d",  "ctrl+Home", "Escape", "+60",
                         "Down",  "1",      "Home", "Escape", "+100",   "Down",   "2",  "Home",      "Escape", "+300",
                         "Down",  "3",      "End",  "space",  "Escape", "+60",    "F6", "b",         "1",      "F6",
                         "space", "Escape", "+100", "F6",     "b",      "2",      "F6", "ctrl+s",    "F7"});
        const Bytes saved = read_file(dir.file("doc.wp"));
        EXPECT_EQ(wpd2text_of(saved), "a\n1b\n2c\n3d b1 b2\n");
        EXPECT_EQ(wpd2html_bold_words(wpd2html_of(saved)), (std::set<std::string>{"b1", "b2"}));
    }
}

// Keys typed while the document loads (held back for the test): nothing is
// echoed (in xterm: nothing of them before the document's first frame; in
// tmux: the pane shows the loading frame alone), and once the document is
// there they act in order, each as the key it was: "XY" typed, Esc and F7
// 100 ms apart the Exit question (not Alt-F7's Columns/Table), whose "n"
// ends the editor, which the session needs to end.
TEST(RealTerminalX, KeysTypedWhileTheDocumentLoadsInXtermAndTmux) {
    require_programs({"bash", "timeout", "xvfb-run", "xauth", "Xvfb", "xdotool", "xterm", "python3", "pgrep", "tmux"});
    for (const std::string mode : {"xterm", "tmux-in-xterm"}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const ByteView blank = blank_ru51_bytes();
        write_file(dir.file("doc.wp"), Bytes(blank.begin(), blank.end()));
        ScopedEnvironment environment;
        environment.set("RU51_LOAD_DELAY_MS", "8000");
        environment.set("VT_WAIT_FOR", "Loading");
        run_in_terminal(mode, dir, {"X", "Y", "capture", "Escape", "+100", "F7", "n"});
        const Bytes captured = read_file(dir.file("screen-1"));
        const std::string screen(captured.begin(), captured.end());
        if (mode == "xterm") {
            const Bytes bytes = read_file(dir.file("log"));
            const std::string log(bytes.begin(), bytes.end());
            const std::size_t set_up = log.find("\x1b[?25l");
            ASSERT_NE(set_up, std::string::npos);
            const std::string before_document = log.substr(0, log.find("\x1b[?25", set_up + 1));
            EXPECT_NE(before_document.find("Loading "), std::string::npos);
            EXPECT_EQ(before_document.find("XY"), std::string::npos) << testing::PrintToString(before_document);
            EXPECT_EQ(output_problems(log), std::vector<std::string>{});
        } else if (screen.find("Loading ") != std::string::npos) {
            EXPECT_EQ(screen.find("XY"), std::string::npos) << screen;
        }
        // Not saved: the document is as it was.
        EXPECT_EQ(read_file(dir.file("doc.wp")), Bytes(blank.begin(), blank.end()));
    }
}

TEST(RealTerminalX, HardPageAndDeleteWordInXtermAndTmux) {
    require_programs({"bash", "timeout", "xvfb-run", "xauth", "Xvfb", "xdotool", "xterm", "tmux"});
    for (const std::string mode : {"xterm", "tmux-in-xterm"}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        // "one two", back a word, Ctrl-Backspace takes "two", Ctrl-Enter a
        // hard page, "x", saved with Ctrl-S; F7 leaves.
        run_in_terminal(
            mode, dir,
            {"o", "n", "e", "space", "t", "w", "o", "ctrl+Left", "ctrl+BackSpace", "ctrl+Return", "x", "ctrl+s", "F7"});
        auto loaded = open_document(dir.file("doc.wp"));
        ASSERT_TRUE(loaded) << loaded.error().message();
        EXPECT_EQ(fixture_text(loaded->document), "one [HPg]x");
        if (mode == "xterm") {
            const Bytes bytes = read_file(dir.file("log"));
            const std::string log(bytes.begin(), bytes.end());
            EXPECT_NE(log.find(kModifyOtherKeysOn), std::string::npos);
            EXPECT_EQ(log.find(kKeyboardFlagsPush), std::string::npos);
            EXPECT_TRUE(log.ends_with(restore_bytes(true)));
        }
    }
}

}  // namespace
}  // namespace vt::test
