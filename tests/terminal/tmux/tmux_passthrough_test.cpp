/*
 * Checks the wrapping that carries escape sequences through tmux, its reversal, and the
 * environment variable that switches it on. Wrapping doubles each ESC of the content.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {
namespace {

TEST(TmuxPassthrough, WrapsWithEveryEscDoubled) {
    EXPECT_EQ(tmux_passthrough("\x1b[c"), "\x1bPtmux;\x1b\x1b[c\x1b\\");
    EXPECT_EQ(tmux_passthrough(""), "\x1bPtmux;\x1b\\");
    EXPECT_EQ(tmux_passthrough("\x1b[16t\x1b[14t"), "\x1bPtmux;\x1b\x1b[16t\x1b\x1b[14t\x1b\\");
    // The frame takes 7 bytes in front and 2 behind; two doubled ESC bytes add 4.
    EXPECT_EQ(tmux_passthrough("\x1b\x1b").size(), 9u + 4u);
}

TEST(TmuxPassthrough, UnwrapUndoesWrap) {
    // The last string ends in ESC, so its doubled ESC stands directly before the terminator.
    for (const char* s : {"\x1b[6;16;8t", "\x1b_Gi=1;OK\x1b\\", "\x1b\x1b\x1b", "abc", "x\x1b"}) {
        EXPECT_EQ(tmux_unwrap(tmux_passthrough(s)), s) << s;
    }
    EXPECT_EQ(tmux_unwrap("\x1bPtmux;\x1b\\"), "");
    EXPECT_EQ(tmux_unwrap("\x1bPtmux;a\x1b\\"), "a");
    EXPECT_EQ(tmux_unwrap("short"), "");
}

TEST(TmuxPassthrough, WrapReadsTheVariableAtEveryCall) {
    const char* saved = std::getenv("RU51_TMUX_PASSTHROUGH");
    // The value is copied because the changes below may invalidate the pointer from getenv.
    const std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;

    ::unsetenv("RU51_TMUX_PASSTHROUGH");
    EXPECT_EQ(tmux_wrap("\x1b[c"), "\x1b[c");
    ::setenv("RU51_TMUX_PASSTHROUGH", "1", 1);
    EXPECT_EQ(tmux_wrap("\x1b[c"), "\x1bPtmux;\x1b\x1b[c\x1b\\");
    // Only the exact value "1" switches wrapping on.
    for (const char* other : {"1 ", "01", "0", "true", "yes", ""}) {
        ::setenv("RU51_TMUX_PASSTHROUGH", other, 1);
        EXPECT_EQ(tmux_wrap("\x1b[c"), "\x1b[c") << other;
    }

    if (old) {
        ::setenv("RU51_TMUX_PASSTHROUGH", old->c_str(), 1);
    } else {
        ::unsetenv("RU51_TMUX_PASSTHROUGH");
    }
}

}  // namespace
}  // namespace vt
