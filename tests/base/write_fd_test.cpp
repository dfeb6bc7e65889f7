#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "base/read_fd.hpp"
#include "base/write_fd.hpp"

namespace vt {
namespace {

// A pipe takes at most its buffer per write when the reader lags: a large
// buffer arrives whole only when the writer loops over partial writes.
TEST(WriteAll, WritesEveryByteThroughAPipe) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    Bytes data(1 << 20);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    Bytes got;
    std::thread reader([&] { got = read_up_to(fds[0]).value(); });
    EXPECT_TRUE(write_all(fds[1], data).has_value());
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    EXPECT_EQ(got, data);
}

TEST(WriteAll, GivesTheSystemsError) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[1]);
    const Bytes data{1, 2, 3};
    auto written = write_all(fds[0], data);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().message, "Bad file descriptor (os error 9)");
    ::close(fds[0]);
}

}  // namespace
}  // namespace vt
