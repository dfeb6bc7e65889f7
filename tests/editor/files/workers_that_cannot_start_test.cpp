// The editor's files when the process has no room for another thread (a
// memory or process cap) or runs out of memory in a save: the thirty-second
// snapshot whose thread cannot start is written on the editor's own thread
// and the status line names the worker, the next snapshot tries the thread
// again; a save whose check cannot start is still saved and says so; a save
// that runs out of memory fails as a save, and the session goes on.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "document/files/file_step_hook.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "editor/files/save_document.hpp"
#include "editor/files/save_failure.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/workers/worker_start.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// A thread that cannot start, as std::thread says it.
std::thread no_thread(std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

const std::string kNoThread = IoError::from_errno(EAGAIN).message;

RunSettings loaded(const std::string& path) {
    RunSettings settings;
    settings.path = path;
    settings.load_file = true;
    return settings;
}

std::string screen_text(const EditorRun& run) {
    std::string text;
    for (const std::string& row : run.screen()) text += row + "\n";
    return text;
}

std::string text_of(const fs::path& path) {
    const Bytes bytes = read_file(path.string());
    return std::string(bytes.begin(), bytes.end());
}

TEST(WorkersThatCannotStart, TheSnapshotIsWrittenWithoutItsThreadAndTheThreadTriedAgain) {
    struct Case {
        const char* name;
        bool folder_missing;  // the snapshot's own write fails too
        std::string status;
    };
    const std::string named = "Cannot start " + std::string(kRecoveryWorker) + ": " + kNoThread;
    const Case cases[] = {
        {"written on the editor's thread", false, named + std::string(kSnapshotWrittenWithoutWorker)},
        {"its write failing too", true, named + "; " + std::string(kSnapshotFailedPrefix)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir.file("doc.wp"), read_file(data_path("corpus/testWordPerfect_51_52.doc")));
        EditorRun run("", loaded(dir.file("doc.wp")));
        EditorState& state = run.state();
        const fs::path own = state.recovery_file;
        if (c.folder_missing) state.recovery_file = dir.file("missing/.doc.wp.ru51-recovery-1-1.wp");
        state.worker_starter = no_thread;
        int threads = 0;
        run.keys("keepme");
        // The timer's snapshot, thirty seconds on.
        run.terminal().then([&] { run.clock().advance(std::chrono::seconds(30)); });
        run.terminal().pause(1);
        run.terminal().then([&] {
            EXPECT_TRUE(state.status.starts_with(c.status)) << state.status;
            // Shown at once, not at the next key.
            EXPECT_TRUE(screen_text(run).find("Cannot start recovery snapshot") != std::string::npos)
                << screen_text(run);
            EXPECT_FALSE(state.quit);
            if (!c.folder_missing) {
                ASSERT_TRUE(fs::exists(state.recovery_file));
                EXPECT_NE(text_of(state.recovery_file).find("keepme"), std::string::npos);
            }
            // With room again, the next snapshot has its thread.
            state.worker_starter = [&threads](std::function<void()> body) {
                ++threads;
                return start_thread(std::move(body));
            };
            state.recovery_file = own;
        });
        run.keys("more");
        run.terminal().then([&] { run.clock().advance(std::chrono::seconds(30)); });
        run.terminal().pause(1);
        run.terminal().then([] { wait_until_recovery_snapshot_written(); });
        run.terminal().pause(2);
        (void)run.run();
        EXPECT_EQ(threads, 1);
        EXPECT_NE(text_of(own).find("keepmemore"), std::string::npos);
    }
}

TEST(WorkersThatCannotStart, ASaveWhoseCheckCannotStartIsSavedAndSaysSo) {
    TempDir dir;
    const std::string path = dir.file("doc.wp");
    write_file(path, read_file(data_path("corpus/testWordPerfect_51_52.doc")));
    EditorRun run("", loaded(path));
    run.state().worker_starter = no_thread;
    run.keys("kept<Ctrl-s>");
    (void)run.run();
    EXPECT_TRUE(run.state().status.starts_with("Saved")) << run.state().status;
    EXPECT_TRUE(run.state().status.ends_with("; Cannot start " + std::string(kSaveCheckWorker) + ": " + kNoThread))
        << run.state().status;
    EXPECT_FALSE(run.state().document.document.modified);
    EXPECT_NE(text_of(path).find("kept"), std::string::npos);
}

// Memory running out on the way (here at the save's first read of the file)
// fails the save: the file as it was, the document still modified, and the
// next save, with room again, goes through.
TEST(WorkersThatCannotStart, ASaveThatRunsOutOfMemoryFailsAndTheSessionGoesOn) {
    TempDir dir;
    const std::string path = dir.file("doc.wp");
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    write_file(path, original);
    bool short_of_memory = true;
    ScopedFileStepHook hook([&](FileStep step, const fs::path&) {
        if (short_of_memory && step == FileStep::ReadCurrent) throw std::bad_alloc();
        return 0;
    });
    EditorRun run("", loaded(path));
    run.keys("kept<Ctrl-s>");
    run.terminal().then([&] {
        EXPECT_EQ(run.state().status, "Save failed: " + path + ": " + std::string(kSaveOutOfMemory));
        EXPECT_TRUE(run.state().document.document.modified);
        EXPECT_FALSE(run.state().quit);
        EXPECT_EQ(read_file(path), original);
        short_of_memory = false;
    });
    run.keys("<Ctrl-s>");
    (void)run.run();
    EXPECT_TRUE(run.state().status.starts_with("Saved")) << run.state().status;
    EXPECT_FALSE(run.state().document.document.modified);
    EXPECT_NE(text_of(path).find("kept"), std::string::npos);
}

}  // namespace
}  // namespace vt::test
