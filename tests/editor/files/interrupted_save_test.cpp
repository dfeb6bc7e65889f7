// Opening a document whose last save was killed while it wrote over the
// document's own bytes: the editor asks first, R puts the version before it
// back (the document as it stood kept in a backup too), N opens it as it
// is; a record of a save that had not begun goes without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "document/files/save_record.hpp"
#include "editor/app/run_editor.hpp"
#include "editor/files/recovery_offer.hpp"
#include "editor/harness/editor_run.hpp"
#include "support/interrupted_save.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

Bytes lines_of(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return ascii(text);
}

RunSettings loaded(const std::string& path) {
    RunSettings settings;
    settings.path = path;
    settings.load_file = true;
    return settings;
}

// The files in the folder and below it whose content is `bytes`.
int copies_of(const std::string& folder, const Bytes& bytes) {
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && read_file(entry.path().string()) == bytes) ++found;
    }
    return found;
}

TEST(InterruptedSave, TheNextOpenAsksAndRRestoresTheVersionBeforeIt) {
    const Bytes old_bytes = lines_of("the old version", 2000);
    const Bytes new_bytes = lines_of("THE NEW VERSION", 2000);
    const Bytes mixed = part_written(old_bytes, new_bytes, 10'000);
    struct Case {
        const char* what;
        Bytes on_disk;  // the document after the kill
        const char* keys;
        bool asked;
        Bytes after;  // the document once the keys are answered
        bool record_left;
    };
    const Case cases[] = {
        {"R", mixed, "r", true, old_bytes, false},
        {"N", mixed, "n", true, mixed, true},
        {"Esc", mixed, "<Esc>", true, mixed, true},
        {"a save killed before its first byte", old_bytes, "", false, old_bytes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string doc = dir.file("notes.md");
        write_file(doc, old_bytes);
        ASSERT_TRUE(kill_save_in_place(doc, old_bytes, new_bytes));
        write_file(doc, c.on_disk);
        const InterruptedSaves left = find_interrupted_saves(doc);
        ASSERT_EQ(left.found.size(), 1u);
        const fs::path backup = left.found[0].backup;

        EditorRun run("", loaded(doc));
        const auto* asked = std::get_if<mode::Recovery>(&run.state().mode);
        ASSERT_EQ(asked != nullptr, c.asked);
        if (c.asked) {
            EXPECT_EQ(asked->interrupted, left.found[0]);
            EXPECT_EQ(run.state().status, fmt::format(fmt::runtime(kInterruptedSaveText), backup.string()));
        } else {
            EXPECT_EQ(run.state().status, kMarkdownStatus);
        }
        run.keys(c.keys);
        (void)run.run();
        EXPECT_TRUE(std::holds_alternative<mode::Normal>(run.state().mode));
        EXPECT_EQ(read_file(doc), c.after);
        EXPECT_EQ(find_interrupted_saves(doc).found.empty(), !c.record_left);
        EXPECT_EQ(fs::exists(left.found[0].record), c.record_left);
        if (std::string_view(c.keys) == "r") {
            EXPECT_EQ(run.state().status, fmt::format("Restored {} from {}", doc, backup.string()));
            // What the document held is kept as well, and the editor shows
            // the version put back, as saved.
            EXPECT_EQ(copies_of(dir.path(), mixed), 1);
            EXPECT_FALSE(run.state().document.document.modified);
            EXPECT_EQ(run.state().disk_bytes, old_bytes);
            EXPECT_EQ(run.document().find("THE NEW VERSION"), std::string::npos);
        }
        if (std::string_view(c.keys) == "n") {
            EXPECT_EQ(
                run.state().status,
                fmt::format("Opened as it is; the version before the interrupted save is in {}", backup.string()));
            EXPECT_NE(run.document().find("THE NEW VERSION"), std::string::npos);
        }
    }
}

// With a snapshot of the document left as well, its question follows the
// interrupted save's.
TEST(InterruptedSave, ASnapshotIsOfferedAfterTheQuestion) {
    const Bytes old_bytes = lines_of("the old version", 100);
    TempDir dir;
    const std::string doc = dir.file("notes.md");
    write_file(doc, old_bytes);
    ASSERT_TRUE(kill_save_in_place(doc, old_bytes, lines_of("new", 100)));
    write_file(doc, part_written(old_bytes, lines_of("new", 100), 20));
    const std::string snapshot = dir.file(".notes.md.ru51-recovery-1-1.wp");
    write_file(snapshot, read_file(data_path("corpus/testWordPerfect_51_52.doc")));
    EditorRun run("", loaded(doc));
    run.keys("r");
    (void)run.run();
    const auto* next = std::get_if<mode::Recovery>(&run.state().mode);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->interrupted);
    EXPECT_EQ(next->snapshot, fs::path(snapshot));
    EXPECT_EQ(read_file(doc), old_bytes);
}

// Retrieved into an empty document, such a file is opened with a word on
// where its version before the save is.
TEST(InterruptedSave, RetrieveSaysWhereTheVersionBeforeIs) {
    const Bytes old_bytes = lines_of("the old version", 100);
    TempDir dir;
    const std::string doc = dir.file("notes.md");
    write_file(doc, old_bytes);
    ASSERT_TRUE(kill_save_in_place(doc, old_bytes, lines_of("new", 100)));
    write_file(doc, part_written(old_bytes, lines_of("new", 100), 20));
    const fs::path backup = find_interrupted_saves(doc).found.at(0).backup;
    EditorRun run("");
    run.keys("<Shift-F10>" + doc + "<Enter>");
    (void)run.run();
    EXPECT_EQ(
        run.state().status,
        "Retrieved; the last save of this document was interrupted; the version before it is in " + backup.string());
}

// R is itself a save in place: killed during it, the next open asks again
// and names the version before the first interrupted save, never a backup
// of the damaged bytes; killed during its sync, the document holds that
// version whole and nothing is asked.
TEST(InterruptedSave, AKillDuringTheRestoreNeverOffersTheDamagedBytes) {
    const Bytes old_bytes = lines_of("the old version", 2000);
    const Bytes new_bytes = lines_of("THE NEW VERSION", 2000);
    const Bytes damaged = part_written(old_bytes, new_bytes, 10'000);
    for (const bool during_sync : {false, true}) {
        SCOPED_TRACE(during_sync ? "during its sync" : "midway");
        TempDir dir;
        const std::string doc = dir.file("notes.md");
        write_file(doc, old_bytes);
        ASSERT_TRUE(kill_save_in_place(doc, old_bytes, new_bytes));
        write_file(doc, damaged);
        const InterruptedSaves first = find_interrupted_saves(doc);
        ASSERT_EQ(first.found.size(), 1u);
        const fs::path backup = first.found[0].backup;
        ASSERT_TRUE(kill_restore_in_place(doc, damaged, old_bytes, backup,
                                          during_sync ? FileStep::SyncData : FileStep::WriteInPlace));
        if (!during_sync) write_file(doc, part_written(damaged, old_bytes, 5'000));

        EditorRun run("", loaded(doc));
        const auto* asked = std::get_if<mode::Recovery>(&run.state().mode);
        if (during_sync) {
            EXPECT_EQ(read_file(doc), old_bytes);
            EXPECT_EQ(asked, nullptr) << run.state().status;
            EXPECT_TRUE(find_interrupted_saves(doc).found.empty());
            continue;
        }
        ASSERT_NE(asked, nullptr);
        ASSERT_TRUE(asked->interrupted);
        EXPECT_EQ(asked->interrupted->backup, backup);
        run.keys("r");
        (void)run.run();
        EXPECT_EQ(read_file(doc), old_bytes);
        EXPECT_TRUE(find_interrupted_saves(doc).found.empty());
    }
}

// Nothing is written over the document that does not open: a backup that
// does not decode is refused by R, the document left as it is.
TEST(InterruptedSave, ABackupThatDoesNotOpenIsNotRestored) {
    const Bytes old_bytes = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    TempDir dir;
    const std::string doc = dir.file("doc.wp");
    write_file(doc, old_bytes);
    // The new version differs in its last bytes; the document, half
    // written there, still opens.
    Bytes new_bytes = old_bytes;
    std::fill(new_bytes.end() - 100, new_bytes.end(), std::uint8_t{'z'});
    ASSERT_TRUE(kill_save_in_place(doc, old_bytes, new_bytes));
    const Bytes mixed = part_written(old_bytes, new_bytes, old_bytes.size() - 50);
    write_file(doc, mixed);
    const InterruptedSaves left = find_interrupted_saves(doc);
    ASSERT_EQ(left.found.size(), 1u);
    write_file(left.found[0].backup.string(), ascii("no document at all"));
    EditorRun run("", loaded(doc));
    ASSERT_TRUE(std::holds_alternative<mode::Recovery>(run.state().mode));
    run.keys("r");
    (void)run.run();
    EXPECT_TRUE(run.state().status.starts_with("Restore failed: " + left.found[0].backup.string() + ": "))
        << run.state().status;
    EXPECT_EQ(read_file(doc), mixed);
}

}  // namespace
}  // namespace vt::test
