#include <gtest/gtest.h>

#include <fcntl.h>

#include "base/unique_fd.hpp"

namespace vt {
namespace {

TEST(UniqueFd, CloseReportsAFailedCloseAndGivesTheDescriptorUp) {
    UniqueFd open(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(open.valid());
    EXPECT_TRUE(open.close().has_value());
    EXPECT_FALSE(open.valid());
    EXPECT_TRUE(open.close().has_value());  // nothing left to close

    // A number that is no open descriptor: the system's EBADF.
    UniqueFd stale(1'000'000);
    const auto closed = stale.close();
    ASSERT_FALSE(closed.has_value());
    EXPECT_EQ(closed.error().message, "Bad file descriptor (os error 9)");
    EXPECT_FALSE(stale.valid());
}

}  // namespace
}  // namespace vt
