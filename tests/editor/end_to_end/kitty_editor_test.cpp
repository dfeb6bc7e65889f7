// The editor in a real kitty (0.26.5 in Debian 12) under its own X server:
// with the keyboard flag the editor pushes, each key press acts once, and
// capitals and accented letters type as pressed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/harness/pty_session.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

TEST(RealTerminalX, EachKeyActsOnceInKitty) {
    require_programs({"bash", "timeout", "xvfb-run", "xauth", "Xvfb", "xdotool", "kitty"});
    TempDir dir;
    // a, B (Shift), é, a Backspace that takes only the é, Enter, c, Tab,
    // d, Backspace, Backspace: one press, one action each.
    const std::vector<std::string> keys = {"a",   "shift+b", "eacute",    "BackSpace", "Return", "c",
                                           "Tab", "d",       "BackSpace", "BackSpace", "shift+e"};
    std::string command = "timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24' bash " +
                          shell_quote(VT_SOURCE_DIR "/tests/tools/editor_in_kitty.sh") + " " +
                          shell_quote(program_path()) + " " + shell_quote(dir.path());
    for (const auto& key : keys) command += " " + shell_quote(key);
    command += " > " + shell_quote(dir.file("log")) + " 2>&1";
    const int status = std::system(command.c_str());
    const Bytes log = read_file(dir.file("log"));
    ASSERT_EQ(status, 0) << std::string(log.begin(), log.end());
    const Bytes screen = read_file(dir.file("screen"));
    const std::string text(screen.begin(), screen.end());
    EXPECT_TRUE(text.starts_with("aB\ncE\n")) << text;
}

}  // namespace
}  // namespace vt::test
