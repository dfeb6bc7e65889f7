/*
 * Opens pseudo-terminals with openpty and questions the slave side: query_terminal_size has to
 * return the window size given at opening, and RawMode has to hold the raw settings for one scope
 * and then put the earlier ones back. Both are also given a descriptor that is no terminal and
 * must fail on it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "base/unique_fd.hpp"
#include "terminal/geometry/raw_mode.hpp"
#include "terminal/geometry/terminal_size.hpp"

namespace vt {
namespace {

struct Pty {
    UniqueFd master;
    UniqueFd slave;
};

Pty open_pty(winsize size) {
    int master = -1;
    int slave = -1;
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
    return {UniqueFd(master), UniqueFd(slave)};
}

TEST(TerminalSize, AsTheDriverReportsIt) {
    // winsize starts with the rows and TerminalSize with the columns, so 40, 100 comes back as
    // 100, 40; the pixel fields keep their order.
    const Pty pty = open_pty({40, 100, 800, 600});
    EXPECT_EQ(query_terminal_size(pty.slave.get()), (TerminalSize{100, 40, 800, 600}));
    const Pty no_pixels = open_pty({25, 80, 0, 0});
    EXPECT_EQ(query_terminal_size(no_pixels.slave.get()), (TerminalSize{80, 25, 0, 0}));

    const UniqueFd file(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const auto refused = query_terminal_size(file.get());
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "Inappropriate ioctl for device (os error 25)");
}

TEST(RawMode, HeldWhileTheValueLives) {
    const Pty pty = open_pty({25, 80, 0, 0});
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slave.get(), &before), 0);
    // The slave has to start in canonical mode, or the cleared flags checked below would prove
    // nothing.
    ASSERT_NE(before.c_lflag & ICANON, 0u);
    {
        auto raw = RawMode::enter(pty.slave.get());
        ASSERT_TRUE(raw.has_value());
        RawMode moved = std::move(*raw);  // the moved-from value restores nothing
        termios during{};
        ASSERT_EQ(::tcgetattr(pty.slave.get(), &during), 0);
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.slave.get(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);

    const UniqueFd file(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(RawMode::enter(file.get()).has_value());
}

}  // namespace
}  // namespace vt
