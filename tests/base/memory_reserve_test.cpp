// Address space set aside and grown, under a real address-space limit in a
// child process.
#include "base/memory_reserve.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace vt {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// The process's mapped address space, from /proc/self/status.
std::uint64_t mapped_bytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

TEST(MemoryReserve, GrowsAndGivesItBack) {
    MemoryReserve reserve;
    EXPECT_EQ(reserve.size(), 0u);
    EXPECT_TRUE(reserve.grow_to(8 * kMiB));
    EXPECT_EQ(reserve.size(), 8 * kMiB);
    EXPECT_TRUE(reserve.grow_to(4 * kMiB));
    EXPECT_EQ(reserve.size(), 8 * kMiB);
    EXPECT_TRUE(reserve.grow_to(24 * kMiB));
    EXPECT_EQ(reserve.size(), 24 * kMiB);
    MemoryReserve moved = std::move(reserve);
    EXPECT_EQ(moved.size(), 24 * kMiB);
    moved.release();
    EXPECT_EQ(moved.size(), 0u);
}

// At the limit the room held stays; what the limit still allows is had.
TEST(MemoryReserve, AtTheAddressSpaceLimitTheRoomHeldStays) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        MemoryReserve reserve(16 * kMiB);
        const rlim_t limit = mapped_bytes() + 32 * kMiB;
        const struct rlimit capped { limit, limit };
        int code = ::setrlimit(RLIMIT_AS, &capped) == 0 ? 0 : 10;
        if (code == 0 && reserve.grow_to(256 * kMiB)) code = 11;
        if (code == 0 && reserve.size() != 16 * kMiB) code = 12;
        if (code == 0 && !reserve.grow_to(32 * kMiB)) code = 13;
        if (code == 0 && reserve.size() != 32 * kMiB) code = 14;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vt
