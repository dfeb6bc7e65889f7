// The program in a real group that allows it no more threads (the cap of a
// container's process numbers; a memory cap leaves a thread no room for its
// stack the same way): the thirty-second snapshot whose thread cannot start
// is written without it and the status line names the worker, a save whose
// check cannot start is still saved, and the session goes on with the typed
// text kept, to end as asked once the cap is lifted.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/harness/pty_session.hpp"
#include "support/control_groups.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> snapshots_in(const TempDir& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with(".doc.wp.ru51-recovery-")) found.push_back(entry.path());
    }
    return found;
}

std::string text_of(const fs::path& path) {
    const Bytes bytes = read_file(path.string());
    return std::string(bytes.begin(), bytes.end());
}

TEST(PtyThreadCaps, WorkersThatCannotStartLoseNothing) {
    std::string why_not;
    const auto group = TestPidsGroup::make(why_not);
    if (!group) GTEST_SKIP() << "no process-number group can be made here: " << why_not;
    TempDir dir;
    write_file(dir.file("doc.wp"), read_file(data_path("corpus/testWordPerfect_51_52.doc")));
    PtyOptions options;
    options.columns = 160;
    options.args = {"doc.wp"};
    options.working_directory = dir.path();
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8"};
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text() << session.standard_error();
    ASSERT_TRUE(group->take(session.pid()));
    session.keys("keepme");
    ASSERT_TRUE(session.wait_until_read());
    // No thread more, whatever it has now.
    ASSERT_TRUE(group->cap(1));

    // The timer's snapshot, thirty seconds after the start.
    ASSERT_TRUE(session.wait_for_text("Cannot start recovery snapshot worker", std::chrono::seconds(120)))
        << session.screen_text() << session.standard_error();
    EXPECT_TRUE(session.wait_for_text("; snapshot written without it")) << session.screen_text();
    const auto snapshots = snapshots_in(dir);
    ASSERT_EQ(snapshots.size(), 1u) << session.screen_text();
    EXPECT_NE(text_of(snapshots[0]).find("keepme"), std::string::npos);

    session.keys("<Ctrl-s>");
    ASSERT_TRUE(session.wait_for_text("Cannot start save check worker")) << session.screen_text();
    EXPECT_NE(session.screen_text().find("Saved"), std::string::npos) << session.screen_text();
    EXPECT_NE(text_of(dir.file("doc.wp")).find("keepme"), std::string::npos);

    // The cap lifted, the session ends as asked.
    ASSERT_TRUE(group->cap(std::nullopt));
    session.keys("<F7>");
    const PtyExit exit = session.wait_exit();
    EXPECT_EQ(exit.status, 0) << session.standard_error();
}

}  // namespace
}  // namespace vt::test
