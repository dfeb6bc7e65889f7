// Saving is crash-safe: a save killed at any moment leaves the file as it
// was or as the save made it, never anything in between.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "editor/core/document_edits.hpp"
#include "editor/files/load_editor_document.hpp"
#include "editor/files/save_document.hpp"
#include "editor/files/saved_file_check.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

using Clock = std::chrono::steady_clock;

// A document of a few megabytes of text named `path`, whose file on disk is
// expected to hold `disk` (none: no file yet).
EditorState big_document(const std::string& path, char letter, std::optional<Bytes> disk) {
    EditorState state;
    auto blank = blank_editor_document();
    EXPECT_TRUE(blank.has_value());
    if (blank) state.document = std::move(*blank);
    std::string text;
    for (int line = 0; line < 40'000; ++line) {
        text += std::string(60, static_cast<char>(letter + line % 3));
        text += '\n';
    }
    edit_insert_text(state, 0, text);
    state.file_path = path;
    state.disk_path = path;
    state.disk_bytes = std::move(disk);
    state.recovery_file = path + ".no-recovery";
    return state;
}

// Saves in a child process; kills it after `delay` unless it ended first.
// Gives whether the child finished its save.
bool save_in_child(EditorState& state, std::optional<Clock::duration> delay) {
    const pid_t child = ::fork();
    if (child == 0) {
        const bool saved = save_document(state).has_value();
        ::_exit(saved ? 0 : 1);
    }
    EXPECT_GT(child, 0);
    if (delay) {
        std::this_thread::sleep_for(*delay);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SaveCrashSafety, AKilledSaveLeavesTheOldFileOrTheNewOne) {
    TempDir dir;
    const std::string path = dir.file("big.wp");
    EditorState first = big_document(path, 'a', std::nullopt);
    ASSERT_TRUE(save_document(first).has_value());
    // No thread of this process may be left half-known to the children.
    wait_for_saved_file_check(first);
    const Bytes old_bytes = read_file(path);

    // One whole save, timed, gives the new bytes and the span to kill in.
    EditorState second = big_document(path, 'n', old_bytes);
    const auto start = Clock::now();
    ASSERT_TRUE(save_in_child(second, std::nullopt));
    const auto whole = Clock::now() - start;
    const Bytes new_bytes = read_file(path);
    ASSERT_NE(new_bytes, old_bytes);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", a whole save "
                                    << std::chrono::duration_cast<std::chrono::milliseconds>(whole).count() << " ms");
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> spread(
        0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
    int old_seen = 0;
    int new_seen = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        write_file(path, old_bytes);
        std::filesystem::remove_all(dir.file(".big.wp.ru51-backups"));
        (void)save_in_child(second, std::chrono::microseconds(spread(random)));
        const Bytes now = read_file(path);
        ASSERT_TRUE(now == old_bytes || now == new_bytes) << "a partial file of " << now.size() << " bytes";
        (now == old_bytes ? old_seen : new_seen) += 1;
    }
    // Most of a save comes before the new file takes the old one's place.
    EXPECT_GT(old_seen, 0);
    EXPECT_EQ(old_seen + new_seen, 12);
}

}  // namespace
}  // namespace vt::test
