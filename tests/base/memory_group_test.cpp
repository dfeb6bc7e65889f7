// The room a memory control group leaves: read from the process's own group
// up to the top of its hierarchy, the least of them, in stand-in trees of
// both versions and in a real group made for the test.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/memory_group.hpp"
#include "base/memory_room.hpp"
#include "support/control_groups.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// In a mountinfo line the fourth field is the folder of the hierarchy that is mounted and the
// fifth is where. The "/" here means that a group's path is appended to the mount point unchanged.
const std::string kMountV1 = "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
const std::string kMountV2 = "41 31 0:38 / /sys/fs/cgroup rw,relatime - cgroup2 cgroup2 rw\n";
// This is 2^63 less 4096. Version 1 has no word for "no limit", so a number this large has to be
// read as none; version 2 writes "max" instead.
const std::string kUnlimitedV1 = "9223372036854771712";

struct GroupCase {
    std::string title;
    std::string cgroup;
    std::string mountinfo;
    // Files of the stand-in tree, by their path below its root.
    std::map<std::string, std::string> files;
    // Empty when no limit applies, which differs from 0, a limit that is used up.
    std::optional<std::uint64_t> room;
};

// Each case gives the texts of the process's cgroup and mountinfo files and a small tree of group
// files. The room of one group is its limit less its usage plus its inactive file pages, not below
// zero, and the least along the way up is expected.
TEST(MemoryGroup, TheLeastRoomFromTheOwnGroupUpToTheTop) {
    const std::string g1 = "sys/fs/cgroup/memory/box/app/";
    const std::string g2 = "sys/fs/cgroup/box/app/";
    // Some cases traced: with a parent, the own group is unlimited and the parent leaves 500 - 450
    // = 50 MiB. With inactive pages, 300 - 250 + 100 = 150 MiB, where version 1 must use
    // total_inactive_file and not the inactive_file line before it. A usage of 301 MiB against 300
    // must give 0 and not wrap around. Where /docker/abc is itself mounted, that prefix is taken
    // off the group's path, so its files lie directly in the mount point.
    const GroupCase cases[] = {
        {"version 1: limit less usage",
         "4:memory:/box/app\n",
         kMountV1,
         {{g1 + "memory.limit_in_bytes", std::to_string(300 * kMiB) + "\n"},
          {g1 + "memory.usage_in_bytes", std::to_string(100 * kMiB) + "\n"}},
         200 * kMiB},
        {"version 1: a parent's tighter limit holds",
         "4:memory:/box/app\n",
         kMountV1,
         {{g1 + "memory.limit_in_bytes", kUnlimitedV1 + "\n"},
          {g1 + "memory.usage_in_bytes", std::to_string(100 * kMiB)},
          {"sys/fs/cgroup/memory/box/memory.limit_in_bytes", std::to_string(500 * kMiB)},
          {"sys/fs/cgroup/memory/box/memory.usage_in_bytes", std::to_string(450 * kMiB)}},
         50 * kMiB},
        {"version 1: inactive file pages count as room",
         "4:memory:/box/app\n",
         kMountV1,
         {{g1 + "memory.limit_in_bytes", std::to_string(300 * kMiB)},
          {g1 + "memory.usage_in_bytes", std::to_string(250 * kMiB)},
          {g1 + "memory.stat", "cache 1\ninactive_file 1\ntotal_inactive_file " + std::to_string(100 * kMiB) + "\n"}},
         150 * kMiB},
        {"version 1: usage past the limit leaves none",
         "11:cpu:/x\n4:memory,other:/box/app\n",
         kMountV1,
         {{g1 + "memory.limit_in_bytes", std::to_string(300 * kMiB)},
          {g1 + "memory.usage_in_bytes", std::to_string(301 * kMiB)}},
         0},
        {"version 1: no limit anywhere",
         "4:memory:/box/app\n",
         kMountV1,
         {{g1 + "memory.limit_in_bytes", kUnlimitedV1}, {g1 + "memory.usage_in_bytes", "5"}},
         std::nullopt},
        {"version 1: the group's own folder mounted (a container without its own namespace)",
         "4:memory:/docker/abc\n",
         "35 31 0:32 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n",
         {{"sys/fs/cgroup/memory/memory.limit_in_bytes", std::to_string(300 * kMiB)},
          {"sys/fs/cgroup/memory/memory.usage_in_bytes", std::to_string(10 * kMiB)}},
         290 * kMiB},
        {"version 2: max less current, inactive files counted",
         "0::/box/app\n",
         kMountV2,
         {{g2 + "memory.max", std::to_string(300 * kMiB) + "\n"},
          {g2 + "memory.current", std::to_string(120 * kMiB) + "\n"},
          {g2 + "memory.stat", "anon 1\ninactive_file " + std::to_string(20 * kMiB) + "\n"}},
         200 * kMiB},
        {"version 2: \"max\" here, a number above",
         "0::/box/app\n",
         kMountV2,
         {{g2 + "memory.max", "max\n"},
          {g2 + "memory.current", std::to_string(120 * kMiB)},
          {"sys/fs/cgroup/box/memory.max", std::to_string(400 * kMiB)},
          {"sys/fs/cgroup/box/memory.current", std::to_string(300 * kMiB)}},
         100 * kMiB},
        {"both versions: the least of the two",
         "4:memory:/box/app\n0::/box/app\n",
         kMountV1 + kMountV2,
         {{g1 + "memory.limit_in_bytes", std::to_string(300 * kMiB)},
          {g1 + "memory.usage_in_bytes", "0"},
          {g2 + "memory.max", std::to_string(200 * kMiB)},
          {g2 + "memory.current", "0"}},
         200 * kMiB},
        {"a mount point with a space, escaped",
         "0::/app\n",
         "41 31 0:38 / /run/my\\040groups rw - cgroup2 cgroup2 rw\n",
         {{"run/my groups/app/memory.max", std::to_string(64 * kMiB)}, {"run/my groups/app/memory.current", "0"}},
         64 * kMiB},
        {"no memory hierarchy mounted", "4:memory:/box/app\n", "", {}, std::nullopt},
        {"a group outside the mounted part",
         "4:memory:/elsewhere\n",
         "35 31 0:32 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n",
         {},
         std::nullopt},
    };
    for (const GroupCase& c : cases) {
        // A new folder for each case, so that no group file of one case is found by the next.
        test::TempDir root;
        for (const auto& [path, text] : c.files) {
            std::filesystem::create_directories(std::filesystem::path(root.file(path)).parent_path());
            test::write_file(root.file(path), test::ascii(text));
        }
        // The root stands in front of the mount points, which are absolute paths, so the machine's
        // own groups are not read.
        EXPECT_EQ(memory_group_room_from(c.cgroup, c.mountinfo, root.path()), c.room) << c.title;
    }
}

// A process put in a real group of 300 MiB sees its room, and so does the
// memory room that opening a document is held against.
TEST(MemoryGroup, ARealGroupsLimitIsSeen) {
    std::string why_not;
    auto group = test::TestMemoryGroup::make(300 * kMiB, why_not);
    // Making a group depends on the machine's setup and the user's rights, so a failure here skips
    // the test.
    if (!group) GTEST_SKIP() << "no memory group can be made here: " << why_not;
    // Only the child enters the group; the test process keeps its own memory limits for the tests
    // that follow.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code, as a failed expectation in it would not reach the
    // parent. It leaves by _exit, which runs no exit handlers and doesn't flush output buffers
    // copied from the parent.
    if (child == 0) {
        if (!group->enter()) ::_exit(3);
        const auto room = memory_group_room();
        const auto total = memory_room();
        // The child already uses some memory, so the exact room isn't known: it must be above 0
        // and at most 300 MiB. memory_room may be smaller still, when the system has less
        // available, but not larger than the group's room.
        if (!room || *room > 300 * kMiB || *room == 0) ::_exit(1);
        ::_exit(total && *total <= *room ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this has to hold before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the group's room not seen, 2: not in memory_room, 3: cannot enter";
}

}  // namespace
}  // namespace vt
