// The program itself under a pseudo-terminal: the exact set-up and restore
// bytes, editing as a user types, the probes, a resize, and the ways a run
// ends (Exit, a hang-up, SIGTERM, a crash).
#include <gtest/gtest.h>

#include <csignal>

#include "editor/app/terminal_setup.hpp"
#include "editor/harness/pty_session.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

const std::string kSetUpBytes = "\x1b[?1049h\x1b[?7l\x1b[?2004h" + std::string(kMouseModesOn) + "\x1b[?25l\x1b[>1u";

PtyOptions in_folder(const TempDir& dir, std::vector<std::string> args) {
    PtyOptions options;
    options.args = std::move(args);
    options.working_directory = dir.path();
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8"};
    return options;
}

TEST(PtyEditor, SetsUpEditsAndRestores) {
    TempDir dir;
    PtySession session(in_folder(dir, {"edit", "notes.wp"}));
    ASSERT_TRUE(session.wait_for_text("Ready")) << session.screen_text();
    EXPECT_TRUE(session.output().starts_with(kSetUpBytes)) << testing::PrintToString(session.output().substr(0, 80));
    EXPECT_TRUE(session.screen().alternate_screen());
    session.keys("Hello wrld<Left><Left><Left>o<Home><Home><Down>!");
    ASSERT_TRUE(session.wait_for_text("Hello world!")) << session.screen_text();
    session.keys("<Ctrl-z><Ctrl-z>");
    ASSERT_TRUE(session.wait_for_text("Undone"));
    EXPECT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.row(0) == "Hello wrld"; }))
        << session.screen_text();
    // Back to the file as loaded: Exit leaves without a question.
    session.keys(
        "<Home><Home><Up><Ctrl-End><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z>"
        "<Ctrl-z><Ctrl-z><Ctrl-z><Ctrl-z>");
    ASSERT_TRUE(session.wait_for_text("No further history")) << session.screen_text();
    session.keys("<F7>");
    const PtyExit exit = session.wait_exit();
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(session.standard_error(), "");
    EXPECT_TRUE(session.output().ends_with(restore_bytes(true)))
        << testing::PrintToString(session.output().substr(session.output().size() - 120));
    EXPECT_FALSE(session.screen().alternate_screen());
}

TEST(PtyEditor, ModifiedExitIsNotYetAvailable) {
    TempDir dir;
    PtySession session(in_folder(dir, {}));
    ASSERT_TRUE(session.wait_for_text("Ready"));
    session.keys("x<F7>");
    EXPECT_TRUE(session.wait_for_text("Exit is not yet available in this build")) << session.screen_text();
    session.signal(SIGTERM);
    const PtyExit exit = session.wait_exit();
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(session.standard_error(), "velloc-tessaron: terminated by signal SIGTERM\n");
    EXPECT_TRUE(session.output().ends_with(restore_bytes(true)));
}

TEST(PtyEditor, HangUpEndsTheRun) {
    TempDir dir;
    PtySession session(in_folder(dir, {"edit", "notes.wp"}));
    ASSERT_TRUE(session.wait_for_text("Ready"));
    session.keys("abc");
    ASSERT_TRUE(session.wait_for_text("abc"));
    session.hang_up();
    const PtyExit exit = session.wait_exit();
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(session.standard_error(), "velloc-tessaron: terminal disconnected\n");
}

TEST(PtyEditor, ACrashStillRestoresTheTerminal) {
    TempDir dir;
    PtySession session(in_folder(dir, {}));
    ASSERT_TRUE(session.wait_for_text("Ready"));
    session.signal(SIGABRT);
    const PtyExit exit = session.wait_exit();
    EXPECT_EQ(exit.signal, SIGABRT);
    EXPECT_TRUE(session.output().ends_with(restore_bytes(true)))
        << testing::PrintToString(session.output().substr(session.output().size() - 120));
    EXPECT_FALSE(session.screen().alternate_screen());
}

TEST(PtyEditor, ADocumentThatDoesNotLoadLeavesTheTerminalAlone) {
    TempDir dir;
    write_file(dir.file("notes.wp"), {'h', 'e', 'l', 'l', 'o'});
    PtySession session(in_folder(dir, {"edit", "notes.wp"}));
    const PtyExit exit = session.wait_exit();
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(session.standard_error(), "velloc-tessaron: file is 5 bytes; a WP 5.x header needs at least 16\n");
    EXPECT_EQ(session.output(), "");
}

TEST(PtyEditor, ProbesAnsweredByProfile) {
    TempDir dir;
    struct Case {
        ProbeProfile profile;
        const char* status;
    };
    for (const Case& c : {Case{ProbeProfile::Kitty, "Equation rendering: Kitty"},
                          Case{ProbeProfile::Sixel, "Equation rendering: Sixel"},
                          Case{ProbeProfile::Silent, "Equation rendering: Braille"}}) {
        SCOPED_TRACE(kProbeProfileNames[static_cast<std::size_t>(c.profile)]);
        PtyOptions options = in_folder(dir, {});
        options.profile = c.profile;
        PtySession session(options);
        EXPECT_TRUE(session.wait_for_text(c.status)) << session.screen_text();
        session.keys("<F7>");
        EXPECT_EQ(session.wait_exit().status, 0);
    }
}

TEST(PtyEditor, ResizeIsSeen) {
    TempDir dir;
    PtySession session(in_folder(dir, {"--no-graphics"}));
    ASSERT_TRUE(session.wait_for_text("Ready"));
    session.resize(100, 30);
    EXPECT_TRUE(session.wait_for_text("Screen resized to 100\u00D730")) << session.screen_text();
    EXPECT_TRUE(
        session.wait_for([](const ScreenModel& screen) { return screen.row(29).starts_with("Screen resized"); }));
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
}

TEST(PtyEditor, OpensACorpusDocument) {
    TempDir dir;
    const Bytes bytes = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    write_file(dir.file("sample.wp"), bytes);
    PtySession session(in_folder(dir, {"sample.wp"}));
    ASSERT_TRUE(session.wait_for_text("Ready")) << session.screen_text();
    EXPECT_TRUE(session.wait_for_text("Sluwe Sjaantje sloeg de slome slager")) << session.screen_text();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
}

}  // namespace
}  // namespace vt::test
