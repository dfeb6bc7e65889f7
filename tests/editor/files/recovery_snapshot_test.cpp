// Recovery snapshots written on their own thread: what a snapshot holds when
// edits follow its start, the order of snapshots, failures, and the
// clean-up after a save that a snapshot still being written must not undo.
#include "editor/files/recovery_snapshot.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <new>
#include <thread>

#include "document/files/file_step_hook.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/workers/recovery_writer.hpp"
#include "export/open/open_document.hpp"
#include "support/busy_machine.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

RunSettings at(const std::string& path) {
    RunSettings settings;
    settings.path = path;
    return settings;
}

// The text of the snapshot file, in the fixture notation.
std::string snapshot_text(const std::filesystem::path& path) {
    auto loaded = open_document(path);
    if (!loaded) return "<" + loaded.error().message() + ">";
    return fixture_text(loaded->document);
}

// A long document: many leaves, shared with the snapshot while it is
// written.
std::string long_text() {
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "line of text ";
    return text;
}

ino_t inode_of(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

void edit(EditorState& state, std::size_t at, std::string_view text) {
    edit_insert_text(state, at, text);
    open_document(state).modified = true;
}

// Polls until the snapshot's thread has reported, or the wait runs out.
bool snapshot_reported(EditorState& state) {
    const auto deadline = std::chrono::steady_clock::now() + kEventWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (poll_recovery_snapshot(state)) return true;
        std::this_thread::yield();
    }
    return false;
}

TEST(RecoverySnapshot, HoldsTheDocumentAsItWasWhenStarted) {
    TempDir dir;
    const std::string text = long_text();
    EditorRun run(text, at(dir.file("doc.wp")));
    EditorState& state = run.state();
    edit(state, 0, "A");
    start_recovery_snapshot(state);
    // Edits while it is written change the open document only.
    edit(state, 0, "B");
    edit(state, open_document(state).elements.size(), "Z");
    state.status = "Ready";
    wait_for_recovery_snapshot(state);
    EXPECT_EQ(state.status, "Ready");
    EXPECT_EQ(snapshot_text(state.recovery_file), "A" + text);
    EXPECT_EQ(fixture_text(open_document(state)), "BA" + text + "Z");
}

TEST(RecoverySnapshot, WhenTheEditorEnds) {
    struct Case {
        const char* name;
        bool finished_first;  // the started snapshot written and taken first
        bool edit_after_start;
        std::string expected;
        int written_at_the_end;  // snapshot files the end itself writes
    };
    const std::vector<Case> cases{
        {"the snapshot of this very document under way is waited for", false, false, "Aabc", 0},
        {"a snapshot of an older state gives way to the newest", false, true, "BAabc", 1},
        {"this very document already written is not written again", true, false, "Aabc", 0},
        {"an older state already written is replaced", true, true, "BAabc", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        EditorRun run("abc", at(dir.file("doc.wp")));
        EditorState& state = run.state();
        edit(state, 0, "A");
        start_recovery_snapshot(state);
        if (c.finished_first) wait_for_recovery_snapshot(state);
        if (c.edit_after_start) edit(state, 0, "B");
        int written = 0;
        {
            // The end writes on this thread; the snapshot thread has no hook.
            ScopedFileStepHook count([&written](FileStep step, const std::filesystem::path&) {
                if (step == FileStep::CreateTemporary) ++written;
                return 0;
            });
            write_recovery_snapshot(state);
        }
        EXPECT_EQ(written, c.written_at_the_end);
        // Whatever the older job still does, it never writes after that,
        // and leaves no temporary file.
        wait_for_recovery_snapshot(state);
        EXPECT_EQ(snapshot_text(state.recovery_file), c.expected);
        EXPECT_FALSE(state.status.starts_with("Recovery snapshot failed")) << state.status;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{state.recovery_file.filename().string()});
    }
}

TEST(RecoverySnapshot, TheTimerDoesNotWriteTheSameStateTwice) {
    TempDir dir;
    EditorRun run("abc", at(dir.file("doc.wp")));
    EditorState& state = run.state();
    edit(state, 0, "A");
    start_recovery_snapshot(state);
    wait_for_recovery_snapshot(state);
    // A new write would rename a new file into place.
    const ino_t written = inode_of(state.recovery_file);
    start_recovery_snapshot(state);
    wait_for_recovery_snapshot(state);
    EXPECT_EQ(inode_of(state.recovery_file), written);
    // Removed meanwhile, it is written again.
    std::filesystem::remove(state.recovery_file);
    start_recovery_snapshot(state);
    wait_for_recovery_snapshot(state);
    EXPECT_EQ(snapshot_text(state.recovery_file), "Aabc");
}

TEST(RecoverySnapshot, NothingForAnUnmodifiedDocument) {
    TempDir dir;
    EditorRun run("abc", at(dir.file("doc.wp")));
    start_recovery_snapshot(run.state());
    write_recovery_snapshot(run.state());
    EXPECT_FALSE(std::filesystem::exists(run.state().recovery_file));
}

TEST(RecoverySnapshot, AFailureReachesTheStatusLine) {
    TempDir dir;
    EditorRun run("abc", at(dir.file("doc.wp")));
    EditorState& state = run.state();
    state.recovery_file = dir.file("missing/.doc.wp.ru51-recovery-1-1.wp");
    edit(state, 0, "A");
    start_recovery_snapshot(state);
    ASSERT_TRUE(snapshot_reported(state));
    EXPECT_TRUE(state.status.starts_with("Recovery snapshot failed: ")) << state.status;
    // Taken once.
    EXPECT_FALSE(poll_recovery_snapshot(state));
}

// A snapshot whose thread runs out of memory is a failure like any other:
// told, and the next one written; the end of the editor, meeting such a
// job for the very state it must keep, writes that state itself.
TEST(RecoverySnapshot, ASnapshotThatRunsOutOfMemoryLosesNothing) {
    TempDir dir;
    EditorRun run("abc", at(dir.file("doc.wp")));
    EditorState& state = run.state();
    // Memory runs out in the snapshot's own thread only.
    std::atomic<bool> short_of_memory{true};
    state.worker_starter = [&short_of_memory](std::function<void()> body) {
        return std::thread([&short_of_memory, body = std::move(body)] {
            ScopedFileStepHook hook([&short_of_memory](FileStep step, const std::filesystem::path&) {
                if (short_of_memory && step == FileStep::WriteData) throw std::bad_alloc();
                return 0;
            });
            body();
        });
    };
    const std::string failed = "Recovery snapshot failed: " + std::string(kSnapshotOutOfMemory);
    {
        SCOPED_TRACE("the timer's snapshot");
        edit(state, 0, "A");
        start_recovery_snapshot(state);
        ASSERT_TRUE(snapshot_reported(state));
        EXPECT_EQ(state.status, failed);
        EXPECT_FALSE(std::filesystem::exists(state.recovery_file));
        short_of_memory = false;
        edit(state, 0, "B");
        start_recovery_snapshot(state);
        wait_for_recovery_snapshot(state);
        EXPECT_EQ(snapshot_text(state.recovery_file), "BAabc");
    }
    SCOPED_TRACE("the end");
    short_of_memory = true;
    state.status = "typing";
    edit(state, 0, "C");
    start_recovery_snapshot(state);
    write_recovery_snapshot(state);
    EXPECT_EQ(state.status, failed);
    EXPECT_TRUE(recovery_snapshot_written(state));
    EXPECT_EQ(snapshot_text(state.recovery_file), "CBAabc");
    // Nothing of the failed writes is left beside it.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(state.recovery_file.parent_path())) {
        if (entry.path().filename().string().find("ru51-recovery") != std::string::npos) ++files;
    }
    EXPECT_EQ(files, 1u);
}

// Where the document's snapshots have no place (recovery_file empty), none
// is written and the status says so the first time one would be; a failure
// that repeats is shown once too.
TEST(RecoverySnapshot, SnapshotsWithoutAPlaceAndRepeatedFailuresAreSaidOnce) {
    TempDir dir;
    {
        SCOPED_TRACE("no place");
        EditorRun run("abc", at(dir.file("doc.wp")));
        EditorState& state = run.state();
        state.recovery_file.clear();
        edit(state, 0, "A");
        start_recovery_snapshot(state);
        EXPECT_EQ(state.status,
                  "Recovery snapshot failed: snapshots are off here: other users may write its folder; "
                  "state folder: neither XDG_STATE_HOME nor HOME is set, and the password database names no home "
                  "folder");
        state.status = "typing";
        start_recovery_snapshot(state);
        write_recovery_snapshot(state);
        EXPECT_EQ(state.status, "typing");
    }
    SCOPED_TRACE("the same failure twice");
    EditorRun run("abc", at(dir.file("doc.wp")));
    EditorState& state = run.state();
    state.recovery_file = dir.file("missing/.doc.wp.ru51-recovery-1-1.wp");
    edit(state, 0, "A");
    write_recovery_snapshot(state);
    EXPECT_TRUE(state.status.starts_with("Recovery snapshot failed: ")) << state.status;
    state.status = "typing";
    edit(state, 0, "B");
    write_recovery_snapshot(state);
    EXPECT_EQ(state.status, "typing");
}

TEST(RecoverySnapshot, ASaveRemovesItEvenWhileOneIsWritten) {
    TempDir dir;
    const std::string path = dir.file("doc.wp");
    EditorRun run(long_text(), at(path));
    EditorState& state = run.state();
    edit(state, 0, "A");
    const std::filesystem::path snapshot = state.recovery_file;
    start_recovery_snapshot(state);
    run.keys("<Ctrl-s>");
    (void)run.run();
    EXPECT_EQ(state.status, "Saved " + path + " (WP 5.1)");
    wait_for_recovery_snapshot(state);
    EXPECT_FALSE(std::filesystem::exists(snapshot));
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace vt::test
