// The memory a process can still take: the least of what the system has
// available and the room under the process's address-space limit.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "base/byte_size_text.hpp"
#include "base/memory_room.hpp"

namespace vt {
namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
const std::string kMeminfo = "MemTotal:       24000000 kB\nMemFree:         1000000 kB\nMemAvailable:    2000000 kB\n";

struct RoomCase {
    std::string title;
    std::string meminfo;
    std::string statm;
    std::optional<std::uint64_t> limit;
    std::optional<std::uint64_t> room;
};

TEST(MemoryRoom, TheLeastOfWhatIsAvailableAndWhatTheLimitLeaves) {
    const RoomCase cases[] = {
        {"no limit: what the system has", kMeminfo, "1000 200 0\n", std::nullopt, 2000000ull * 1024},
        {"a limit with less room", kMeminfo, "262144 10 0\n", 2 * kGiB, kGiB},
        {"a limit with more room", kMeminfo, "10 10 0\n", 100 * kGiB, 2000000ull * 1024},
        {"mapped past the limit", kMeminfo, "524288 10 0\n", kGiB, 0},
        {"an older system without MemAvailable", "MemTotal: 100 kB\n", "262144\n", 2 * kGiB, kGiB},
        {"nothing known", "", "", std::nullopt, std::nullopt},
        {"a damaged line", "MemAvailable: lots\n", "", std::nullopt, std::nullopt},
    };
    for (const RoomCase& c : cases) {
        EXPECT_EQ(memory_room_from(c.meminfo, c.statm, c.limit, 4096), c.room) << c.title;
    }
}

// The real limit, set in a child so that this process keeps its own.
TEST(MemoryRoom, FollowsTheAddressSpaceLimit) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const std::uint64_t mapped = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        const struct rlimit limit {mapped + kGiB, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
        const auto room = memory_room();
        // What the reading itself maps may take a little of the gigabyte.
        ::_exit(room && *room <= kGiB && *room > kGiB / 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Without a limit, this machine has some memory to offer.
    const auto room = memory_room();
    ASSERT_TRUE(room);
    EXPECT_GT(*room, 0u);
}

TEST(ByteSizeText, ReadsAsAPersonWouldSayIt) {
    const std::pair<std::uint64_t, std::string> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {1024 * 1024 - 1, "1.0 MiB"},
        {100ull * 1024 * 1024, "100.0 MiB"},
        {4 * kGiB, "4.0 GiB"},
        {4 * kGiB + 1, "4.0 GiB"},
        {3 * 1024 * 1024 * kGiB, "3072.0 TiB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(byte_size_text(bytes), text) << bytes;
}

}  // namespace
}  // namespace vt
