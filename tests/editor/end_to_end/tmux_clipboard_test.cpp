// The clipboard inside tmux. The copy with the passthrough on: tmux runs in
// the test's pseudo-terminal, the program in tmux, and the OSC 52 copy
// reaches the terminal outside tmux. The paste with tmux's set-clipboard on:
// tmux answers the query itself from its paste buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fmt/format.h>

#include "editor/harness/pty_session.hpp"
#include "editor/harness/tmux_session.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

TEST(TmuxClipboard, ACopyReachesTheOuterTerminal) {
    require_programs({"tmux"});
    TempDir dir;
    write_file(dir.file("tmux.conf"), ascii("set -g allow-passthrough on\nset -g status off\n"));
    const std::string socket = fmt::format("vt-clipboard-{}", ::getpid());
    PtyOptions options;
    options.other_program = "tmux";
    options.working_directory = dir.path();
    options.env = {"TERM=xterm-256color", "TMUX", "TMUX_PANE", "RU51_TMUX_PASSTHROUGH", "LC_ALL=C.UTF-8"};
    options.args = {"-L",          socket,
                    "-f",          dir.file("tmux.conf"),
                    "new-session", "env RU51_TMUX_PASSTHROUGH=1 " + shell_quote(program_path()) + " --no-graphics"};
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    session.send("hello");
    ASSERT_TRUE(session.wait_for_text("hello")) << session.screen_text();
    // Ctrl-Insert copies the whole document.
    session.send("\x1b[2;5~");
    ASSERT_TRUE(session.wait_for_text("Copied 5 UTF-8 characters through OSC 52")) << session.screen_text();
    EXPECT_TRUE(session.wait_for(
        [&](const ScreenModel&) { return session.output().find("\x1b]52;c;aGVsbG8=") != std::string::npos; },
        std::chrono::seconds(5)))
        << testing::PrintToString(session.output().substr(0, 400));
    // Leave without saving.
    session.send("\x1b[18~");
    ASSERT_TRUE(session.wait_for_text("Save changes?")) << session.screen_text();
    session.send("n");
    EXPECT_EQ(session.wait_exit().status, 0);
    const std::string kill = "tmux -L " + shell_quote(socket) + " kill-server 2>/dev/null";
    (void)std::system(kill.c_str());
}

TEST(TmuxClipboard, APasteComesFromTmuxsBufferWithSetClipboardOn) {
    TmuxSession session({80, 24, {"--no-graphics"}, {"LC_ALL=C.UTF-8"}, ""});
    ASSERT_TRUE(session.wait_for_start()) << testing::PrintToString(session.capture());
    session.command("set -s set-clipboard on");
    session.command("set-buffer 'from the buffer'");
    session.send_keys({"S-IC"});
    ASSERT_TRUE(session.wait_for_text("Pasted 15 characters")) << testing::PrintToString(session.capture());
    EXPECT_TRUE(session.wait_for_text("from the buffer")) << testing::PrintToString(session.capture());
    session.send_keys({"F7"});
    ASSERT_TRUE(session.wait_for_text("Save changes?")) << testing::PrintToString(session.capture());
    session.send_text("n");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(session.standard_error(), "");
}

}  // namespace
}  // namespace vt::test
