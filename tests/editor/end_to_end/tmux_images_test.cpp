// Images from inside a real tmux: tmux runs in the test's pseudo-terminal,
// which answers as kitty, and the program runs in tmux with kitty images
// asked for (tmux itself answers no graphics query) and wraps each image for
// the terminal outside. The outer terminal must receive the image unwrapped
// when tmux allows the passthrough, and nothing when it does not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <fmt/format.h>

#include "editor/harness/pty_session.hpp"
#include "support/lualatex_lock.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

constexpr std::string_view kKittyImage = "\x1b_Ga=T,f=100";
constexpr std::string_view kTmuxWrapped = "\x1bPtmux;";

// A private tmux server running the program, ended with the test.
class TmuxWithKitty {
  public:
    TmuxWithKitty(const TempDir& dir, bool passthrough)
        : socket_(fmt::format("vt-images-{}-{}", ::getpid(), passthrough ? "on" : "off")) {
        write_file(dir.file("tmux.conf"),
                   ascii(fmt::format("set -g allow-passthrough {}\nset -g status off\n", passthrough ? "on" : "off")));
        options_.other_program = "tmux";
        options_.profile = ProbeProfile::Kitty;
        options_.working_directory = dir.path();
        options_.env = {"TERM=xterm-256color", "TMUX", "TMUX_PANE", "RU51_TMUX_PASSTHROUGH", "LC_ALL=C.UTF-8"};
        options_.args = {
            "-L",
            socket_,
            "-f",
            dir.file("tmux.conf"),
            "new-session",
            "env RU51_TMUX_PASSTHROUGH=1 RU51_KITTY_MEDIUM=inline " + shell_quote(program_path()) + " --kitty"};
    }
    ~TmuxWithKitty() {
        const std::string kill = "tmux -L " + shell_quote(socket_) + " kill-server 2>/dev/null";
        (void)std::system(kill.c_str());
    }
    const PtyOptions& options() const { return options_; }

  private:
    std::string socket_;
    PtyOptions options_;
};

bool holds_image_from(const PtySession& session, std::size_t from) {
    return session.output().find(kKittyImage, from) != std::string::npos;
}

TEST(TmuxImages, AStoredEquationReachesTheOuterTerminalAsAKittyImage) {
    require_programs({"tmux"});
    for (const bool passthrough : {true, false}) {
        SCOPED_TRACE(passthrough ? "passthrough on" : "passthrough off");
        TempDir dir;
        TmuxWithKitty tmux(dir, passthrough);
        PtySession session(tmux.options());
        ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
        session.keys("Area: <Alt-F9>619");
        ASSERT_TRUE(session.wait_for_text("Type WP equation source below")) << session.screen_text();
        session.keys("pi r^2");
        ASSERT_TRUE(session.wait_for_text("Live preview")) << session.screen_text();
        // What follows F7 is the text with the equation inline.
        const std::size_t stored = session.output().size();
        session.keys("<F7>");
        ASSERT_TRUE(session.wait_for_text("Equation stored as native WP source")) << session.screen_text();
        if (passthrough) {
            EXPECT_TRUE(session.wait_for([&](const ScreenModel&) { return holds_image_from(session, stored); }))
                << session.screen_text();
        } else {
            EXPECT_FALSE(session.wait_for([&](const ScreenModel&) { return holds_image_from(session, stored); },
                                          std::chrono::seconds(3)));
        }
        // tmux took the wrapping off: the outer terminal never sees it.
        EXPECT_EQ(session.output().find(kTmuxWrapped), std::string::npos);
        EXPECT_NE(session.screen_text().find("Area:"), std::string::npos) << session.screen_text();
        session.keys("<F7>");
        ASSERT_TRUE(session.wait_for_text("Save changes?")) << session.screen_text();
        session.keys("n");
        EXPECT_EQ(session.wait_exit().status, 0);
    }
}

TEST(TmuxImages, ViewDocumentShowsTheRealPdfPageOutsideTmux) {
    require_programs({"tmux", "lualatex", "pdfinfo", "pdftoppm"});
    LualatexLock lock;
    TempDir dir;
    TmuxWithKitty tmux(dir, true);
    PtySession session(tmux.options());
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    // tmux takes no modified Enter from the terminal outside: the second
    // page comes from line ends.
    std::string text = "First page";
    for (int line = 0; line < 60; ++line) text += "<Enter>";
    session.keys(text + "Second page");
    ASSERT_TRUE(session.wait_for_text("Second page")) << session.screen_text();
    const std::size_t typed = session.output().size();
    session.keys("<Shift-F7>6");
    ASSERT_TRUE(session.wait_for_text("Page 1 / 2", std::chrono::seconds(150))) << session.screen_text();
    ASSERT_TRUE(session.wait_for([&](const ScreenModel&) { return holds_image_from(session, typed); }))
        << session.screen_text();
    const std::size_t first = session.output().size();
    session.keys("<PageDown>");
    ASSERT_TRUE(session.wait_for_text("Page 2 / 2")) << session.screen_text();
    EXPECT_TRUE(session.wait_for([&](const ScreenModel&) { return holds_image_from(session, first); }));
    EXPECT_EQ(session.output().find(kTmuxWrapped), std::string::npos);
    session.keys("<Esc>");
    ASSERT_TRUE(session.wait_for_text("Second page")) << session.screen_text();
    session.keys("<F7>n");
    EXPECT_EQ(session.wait_exit().status, 0);
}

}  // namespace
}  // namespace vt::test
