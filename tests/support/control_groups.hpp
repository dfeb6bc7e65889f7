// Control groups made for one test, below the group the test runs in, with
// a limit; removed when the value goes away. Only the test's own children
// are put in them, and they have ended before it is removed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vt::test {

class TestMemoryGroup {
  public:
    // The group, or why this machine allows none (no writable memory
    // controller, no room to make a group): for GTEST_SKIP.
    static std::optional<TestMemoryGroup> make(std::uint64_t limit, std::string& why_not);
    TestMemoryGroup(TestMemoryGroup&& other) noexcept;
    TestMemoryGroup& operator=(TestMemoryGroup&&) = delete;
    ~TestMemoryGroup();

    const std::string& folder() const { return folder_; }
    bool version2() const { return version2_; }
    // Moves the calling process into the group (for a forked child).
    bool enter() const;
    // The words that start a shell command in the group: "sh -c" text that
    // moves the shell in and then runs "$0" with "$@".
    std::string shell_entry() const;
    // The most memory the group's processes held at once (version 1's
    // max_usage_in_bytes, version 2's memory.peak where the kernel has it).
    std::optional<std::uint64_t> peak() const;
    // The memory its processes hold now.
    std::optional<std::uint64_t> usage() const;
    // How often the kernel ended a process of the group for memory.
    std::uint64_t kills() const;

  private:
    TestMemoryGroup(std::string folder, bool version2) : folder_(std::move(folder)), version2_(version2) {}
    std::string folder_;
    bool version2_ = false;
};

// A group of the process-number controller: a cap on the threads and
// processes its members may have, so that starting another fails as it
// does where a container's cap or the memory for a thread's stack runs out.
class TestPidsGroup {
  public:
    // The group, or why this machine allows none: for GTEST_SKIP.
    static std::optional<TestPidsGroup> make(std::string& why_not);
    TestPidsGroup(TestPidsGroup&& other) noexcept;
    TestPidsGroup& operator=(TestPidsGroup&&) = delete;
    ~TestPidsGroup();

    // Moves a process, all its threads, into the group.
    bool take(pid_t pid) const;
    // Allows its members `most` threads and processes in all, however many
    // they have now (none: no cap).
    bool cap(std::optional<unsigned> most) const;

  private:
    explicit TestPidsGroup(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
};

}  // namespace vt::test
