// The program under a real address-space cap set on it while it runs
// (prlimit, as a container or `ulimit -v` would leave it with no room to
// grow): the 30-second snapshot's thread that cannot get its stack is named
// on the status line and the snapshot written without it; the typed text is
// kept, and the editor goes on once the cap is lifted.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/harness/pty_session.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// The address space the process has mapped, in bytes.
std::uint64_t mapped_bytes(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

bool set_address_space_limit(pid_t pid, rlim_t limit) {
    struct rlimit old {};
    if (::prlimit(pid, RLIMIT_AS, nullptr, &old) != 0) return false;
    const struct rlimit cap {limit, old.rlim_max};
    return ::prlimit(pid, RLIMIT_AS, &cap, nullptr) == 0;
}

std::vector<fs::path> snapshots_in(const TempDir& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with(".doc.wp.ru51-recovery-")) found.push_back(entry.path());
    }
    return found;
}

TEST(PtyMemoryCaps, ASnapshotThreadThatCannotStartLosesNothing) {
    TempDir dir;
    write_file(dir.file("doc.wp"), read_file(data_path("corpus/testWordPerfect_51_52.doc")));
    PtyOptions options;
    options.args = {"doc.wp"};
    options.working_directory = dir.path();
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8"};
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text() << session.standard_error();
    session.keys("keepme");
    ASSERT_TRUE(session.wait_until_read());
    // No room for a thread's stack (8 MiB) above what is mapped now.
    ASSERT_TRUE(set_address_space_limit(session.pid(), mapped_bytes(session.pid()) + (std::uint64_t{4} << 20)));
    // The timer fires 30 seconds after the start.
    ASSERT_TRUE(session.wait_for_text("Cannot start recovery snapshot worker", std::chrono::seconds(90)))
        << session.screen_text() << session.standard_error();
    const auto snapshots = snapshots_in(dir);
    ASSERT_EQ(snapshots.size(), 1u) << session.screen_text();
    const Bytes snapshot = read_file(snapshots[0].string());
    EXPECT_NE(std::string(snapshot.begin(), snapshot.end()).find("keepme"), std::string::npos);
    EXPECT_NE(session.screen_text().find("snapshot written without it"), std::string::npos) << session.screen_text();

    // The cap lifted, the session goes on and ends as asked.
    ASSERT_TRUE(set_address_space_limit(session.pid(), RLIM_INFINITY));
    session.keys("<F7>n");
    const PtyExit exit = session.wait_exit(std::chrono::seconds(60));
    EXPECT_EQ(exit.status, 0) << session.standard_error();
}

}  // namespace
}  // namespace vt::test
