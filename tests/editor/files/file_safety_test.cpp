// Saves and recovery snapshots through the event loop: a file the user may
// not write is refused (the access check answered through the file-step
// seam, as the tests run as root), WP 6.0 documents holding what WP 6.0
// cannot hold still get snapshots that keep every code (or say what they
// left out), a snapshot that fails says so at once,
// and long names keep their snapshots and backups.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "document/files/backup_place.hpp"
#include "document/files/file_step_hook.hpp"
#include "document/files/save_with_backup.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/model/element_kind.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "editor/harness/editor_run.hpp"
#include "export/open/open_document.hpp"
#include "support/test_support.hpp"
#include "support/wp_reader.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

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

// Types the keys, then lets thirty seconds pass so that the next pass
// writes a snapshot.
// The snapshot is written on its own thread: the next passes of the loop
// take its outcome once it is written.
void type_then_snapshot(EditorRun& run, std::string_view keys) {
    run.keys(keys);
    run.terminal().then([&] { run.clock().advance(std::chrono::seconds(30)); });
    run.terminal().pause(2);
    run.terminal().then([] { wait_until_recovery_snapshot_written(); });
    run.terminal().pause(2);
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileSafety, AFileTheUserMayNotWriteIsNotSaved) {
    TempDir dir;
    const std::string path = dir.file("doc.wp");
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    write_file(path, original);
    ScopedFileStepHook hook([](FileStep step, const fs::path&) { return step == FileStep::CheckWritable ? EACCES : 0; });
    EditorRun run("", loaded(path));
    const std::string refusal = "Save failed: " + path + ": " + kNotWritableText;
    run.keys("x<Ctrl-s>");
    run.terminal().then([&] {
        EXPECT_EQ(run.state().status, refusal);
        EXPECT_TRUE(run.state().document.document.modified);
    });
    // Exit, Y: the save is refused again and the editor stays.
    run.keys("<F7>y");
    run.terminal().then([&] {
        EXPECT_EQ(run.state().status, refusal);
        EXPECT_FALSE(run.state().quit);
        EXPECT_TRUE(is_normal(run.state().mode));
    });
    // Save As to another name works.
    run.keys("<F10>" + dir.file("copy.wp") + "<Enter>");
    EXPECT_FALSE(run.run().has_value());
    EXPECT_EQ(run.state().status, "Saved " + dir.file("copy.wp") + " (WP 5.1)");
    EXPECT_EQ(read_file(path), original);
    EXPECT_TRUE(fs::exists(dir.file("copy.wp")));
    EXPECT_FALSE(fs::exists(dir.file(".doc.wp.ru51-backups")));
}

// Every failing step of a save, by Ctrl-S, Save As under the same name and
// Exit then Y: the status names the file, and the recovery snapshot that
// the failed save starts again fails after it (its folder is missing)
// without taking the save's failure off the status line.
TEST(FileSafety, AFailedSaveStaysOnTheStatusLineAfterTheSnapshotFails) {
    struct Case {
        const char* keys;
        FileStep step;
        int error;
        bool through_link = false;
    };
    std::vector<Case> cases;
    // The steps of a save over a file, each failing by Ctrl-S. A failed
    // second name only makes the backup a copy: that save goes through.
    for (FileStep step : {FileStep::ReadCurrent, FileStep::CheckWritable, FileStep::CreateBackupFolder,
                          FileStep::SyncBackupFolder, FileStep::CreateTemporary, FileStep::CopyPermissions,
                          FileStep::WriteData, FileStep::SyncData, FileStep::CloseFile, FileStep::ReadAgain,
                          FileStep::Rename, FileStep::SyncFolder}) {
        cases.push_back({"<Ctrl-s>", step, EIO});
    }
    cases.push_back({"<Ctrl-s>", FileStep::ResolveLink, EIO, true});
    cases.push_back({"<Ctrl-s>", FileStep::WriteData, ENOSPC});
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " " << file_step_name(c.step) << " " << c.error);
        TempDir dir;
        write_file(dir.file("doc.wp"), original);
        std::string path = dir.file("doc.wp");
        if (c.through_link) {
            fs::create_symlink("doc.wp", dir.file("link.wp"));
            path = dir.file("link.wp");
        }
        // Wide enough for the whole status.
        RunSettings settings = loaded(path);
        settings.grid = {400, 24};
        EditorRun run("", settings);
        run.state().recovery_file = dir.file("missing/snapshot.wp");
        ScopedFileStepHook hook([&c](FileStep step, const fs::path&) { return step == c.step ? c.error : 0; });
        const std::string failed = "Save failed: " + path + ": " + IoError::from_errno(c.error).message;
        run.keys(std::string("x") + c.keys);
        // The snapshot's outcome may be taken in the same pass.
        run.terminal().then([&] { EXPECT_TRUE(run.state().status.starts_with(failed)) << run.state().status; });
        run.terminal().then([] { wait_until_recovery_snapshot_written(); });
        run.terminal().pause(2);
        (void)run.run();
        const std::string both = failed + "; recovery snapshot failed: " + IoError::from_errno(ENOENT).message;
        EXPECT_EQ(run.state().status, both);
        EXPECT_FALSE(run.state().quit);
        EXPECT_EQ(run.state().file_path, fs::path(path));
        EXPECT_TRUE(run.state().document.document.modified);
        EXPECT_NE(run.screen().back().find(both), std::string::npos) << screen_text(run);
    }
}

// Refused beside the document and in the user's own folder alike, the
// backup has no place: a save by a rename still goes through, by each way
// to save, and its status names both places and says that no backup was
// kept.
TEST(FileSafety, ASaveByRenameWithNoPlaceForItsBackupGoesAheadAndSaysSo) {
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    for (const char* keys : {"<Ctrl-s>", "<F10><Enter>", "<F7>y"}) {
        SCOPED_TRACE(keys);
        TempDir dir;
        const std::string path = dir.file("doc.wp");
        write_file(path, original);
        RunSettings settings = loaded(path);
        settings.grid = {400, 24};
        EditorRun run("", settings);
        ScopedFileStepHook hook([](FileStep step, const fs::path&) {
            return step == FileStep::CreateBackupFolder ? EACCES : 0;
        });
        run.keys(std::string("x") + keys);
        (void)run.run();
        const std::string denied = IoError::from_errno(EACCES).message;
        EXPECT_EQ(run.state().status, "Saved " + path + " (WP 5.1); no backup kept: " +
                                          dir.file(".doc.wp.ru51-backups") + ": " + denied + "; " +
                                          own_backup_folder(path)->string() + ": " + denied);
        EXPECT_NE(read_file(path), original);
        EXPECT_FALSE(run.state().document.document.modified);
        EXPECT_EQ(run.state().quit, std::string_view(keys) == "<F7>y");
        EXPECT_FALSE(fs::exists(dir.file(".doc.wp.ru51-backups")));
    }
}

// The new file is in place but its folder's sync is refused (as some shared
// folders do): the document counts as saved, the status says what failed,
// and the next save goes over the file just written. By Exit then Y the
// editor stays so that the message is read; Exit again leaves at once.
TEST(FileSafety, ASaveWhoseFolderIsNotSyncedIsStillTheFileOnDisk) {
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    for (const char* keys : {"<Ctrl-s>", "<F10><Enter>", "<F7>y"}) {
        SCOPED_TRACE(keys);
        TempDir dir;
        const std::string path = dir.file("doc.wp");
        write_file(path, original);
        RunSettings settings = loaded(path);
        settings.grid = {240, 24};
        EditorRun run("", settings);
        bool refuse = true;
        ScopedFileStepHook hook([&](FileStep step, const fs::path& at) {
            return refuse && step == FileStep::SyncFolder && at == fs::path(dir.path()) ? EIO : 0;
        });
        const std::string warned = path + ": " + kFolderNotSynced + ": " + IoError::from_errno(EIO).message;
        run.keys(std::string("x") + keys);
        run.terminal().then([&] {
            EXPECT_EQ(run.state().status, warned);
            EXPECT_FALSE(run.state().document.document.modified);
            EXPECT_FALSE(run.state().quit);
            EXPECT_NE(read_file(path), original);
            refuse = false;
        });
        run.keys("y<Ctrl-s>");
        run.terminal().then([&] {
            EXPECT_EQ(run.state().status, "Saved " + path + " (WP 5.1)");
            EXPECT_FALSE(run.state().document.document.modified);
        });
        run.keys("<F7>");
        EXPECT_TRUE(run.run().has_value());
        EXPECT_TRUE(run.state().quit);
        EXPECT_EQ(wpd2text_of(read_file(path)).substr(0, 2), "xy");
    }
}

// A save written in place (its folder refuses the temporary file) whose
// sync fails: with the old bytes put back, the status says first that the
// document is unchanged; where they could not be, that it is damaged and
// where its old version is. Either way the next Ctrl-S, with the disk well
// again, saves: what the failed save left is its own.
TEST(FileSafety, AFailedWriteInPlaceSaysFirstWhatBecameOfTheDocument) {
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    for (const bool restored : {true, false}) {
        SCOPED_TRACE(restored ? "the old bytes put back" : "the old bytes not put back");
        TempDir dir;
        const std::string path = dir.file("doc.wp");
        write_file(path, original);
        RunSettings settings = loaded(path);
        settings.grid = {100, 24};
        EditorRun run("", settings);
        bool failing = true;
        ScopedFileStepHook hook([&](FileStep step, const fs::path& at) {
            if (step == FileStep::CreateTemporary && at.filename().string().starts_with(".doc.wp.ru51-tmp-")) {
                return EACCES;
            }
            if (failing && step == FileStep::SyncData && at == fs::path(path)) return EIO;
            return failing && !restored && step == FileStep::RestoreInPlace ? EIO : 0;
        });
        const std::string error = IoError::from_errno(EIO).message;
        run.keys("x<Ctrl-s>");
        run.terminal().then([&] {
            const std::string& status = run.state().status;
            if (restored) {
                EXPECT_TRUE(status.starts_with("Save failed: document unchanged: " + path + ": " + error)) << status;
                EXPECT_EQ(read_file(path), original);
            } else {
                const std::string backups = dir.file(".doc.wp.ru51-backups");
                EXPECT_TRUE(status.starts_with("Save failed: document damaged; its old version is in " + backups))
                    << status;
                EXPECT_NE(status.find(": " + path + ": " + error), std::string::npos) << status;
                EXPECT_NE(read_file(path), original);
            }
            // Within 100 columns, after the place of the cursor.
            EXPECT_NE(run.screen().back().find(status.substr(0, 40)), std::string::npos) << screen_text(run);
            EXPECT_TRUE(run.state().document.document.modified);
            failing = false;
        });
        run.keys("y<Ctrl-s>");
        run.terminal().then([&] {
            EXPECT_EQ(run.state().status, "Saved " + path + " (WP 5.1)");
            EXPECT_FALSE(run.state().document.document.modified);
        });
        run.keys("<F7>");
        EXPECT_TRUE(run.run().has_value());
        EXPECT_EQ(wpd2text_of(read_file(path)).substr(0, 2), "xy");
    }
}

// Reveal Codes of the whole document (a note shows its text).
std::string reveal_codes(const ElementStore& elements) {
    std::string out;
    for (const Element& element : elements) out += inline_element_text(element, true);
    return out;
}

// A WP 6.0 document with a note, which WP 6.0 cannot hold, keeps its own
// format and every character and code in its snapshot: the recovered
// document shows what it showed before, and a save as WP 5.1 is refused as
// the same save was before (its WP 6.0 codes have no WP 5.1 form).
TEST(FileSafety, Wp6DocumentsWithNotesGetSnapshotsKeepingEveryCode) {
    TempDir dir;
    const std::string path = dir.file("doc.wpd");
    write_file(path, read_file(data_path("wp6/text.wpd")));
    fs::path snapshot;
    std::string before;
    std::string wp51_refusal;
    {
        EditorRun run("", loaded(path));
        ASSERT_TRUE(run.state().source_is_wp6);
        type_then_snapshot(run, "<Ctrl-F7>11note<F7>");
        (void)run.run();
        EXPECT_EQ(run.state().status.find("Recovery snapshot"), std::string::npos) << run.state().status;
        before = reveal_codes(run.state().document.document.elements);
        EXPECT_NE(before.find("h[SPg]\u00E4[Attribute On]x[Attribute Off][WP6 F2:00][WP6 FE:00]end"), std::string::npos)
            << before;
        auto direct = save_as_format(run.state().document.document, run.state().document.file, SaveTarget::Wp51,
                                     SavePolicy::UnicodeAndOriginals);
        ASSERT_FALSE(direct);
        wp51_refusal = direct.error().message();
        snapshot = run.state().recovery_file;
        const Bytes bytes = read_file(snapshot.string());
        ASSERT_GT(bytes.size(), 16u);
        EXPECT_EQ(bytes[10], 2) << "a WP 6.x header";
    }
    EXPECT_TRUE(wp51_refusal.starts_with("WP 6.0 code at element ")) << wp51_refusal;
    struct Case {
        const char* name;
        bool document_there;
        std::string status;  // the start of the status after Ctrl-S
    };
    const Case cases[] = {
        // The document's own file is WP 6.0: so is the save, with its own refusal.
        {"WP 6.0 on disk", true, "Save failed: " + path + ": WP 6.0 conversion at element"},
        // Without the file the save is WP 5.1, refused as before.
        {"no file on disk", false, "Save failed: " + path + ": " + wp51_refusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.document_there) fs::remove(path);
        EditorRun run("", loaded(path));
        ASSERT_TRUE(std::holds_alternative<mode::Recovery>(run.state().mode));
        run.keys("r");
        run.terminal().then([&] {
            EXPECT_EQ(run.state().source_is_wp6, c.document_there);
            EXPECT_EQ(reveal_codes(run.state().document.document.elements), before);
        });
        run.keys("<Ctrl-s>");
        (void)run.run();
        EXPECT_TRUE(run.state().status.starts_with(c.status)) << run.state().status;
        if (c.document_there) {
            EXPECT_EQ(read_file(path), read_file(data_path("wp6/text.wpd")));
        } else {
            EXPECT_FALSE(fs::exists(path));
        }
        EXPECT_TRUE(fs::exists(snapshot));
    }
}

// Where the snapshot cannot keep a WP 6.0 document in its own format (a
// note holding a font change, whose name only a WP 5.1 file's font list
// keeps), it is WP 5.1 without the WP 6.0 codes, and the status says what
// it lacks.
TEST(FileSafety, ASnapshotLeavingCodesOutSaysSo) {
    TempDir dir;
    const std::string path = dir.file("doc.wpd");
    write_file(path, read_file(data_path("wp6/text.wpd")));
    EditorRun run("", loaded(path));
    run.terminal().then([&] {
        Subdocument note;
        note.kind = SubdocumentKind::Footnote;
        note.note_number = 1;
        note.document.elements.push_back(Element(format_kind_of(font_change_code("Helvetica", 600).value())));
        edit_insert_element(run.state(), 0, subdocument_kind(std::move(note)));
    });
    type_then_snapshot(run, "");
    (void)run.run();
    EXPECT_EQ(run.state().status,
              "Recovery snapshot incomplete: 2 WP 6.0 codes without a WP 5.1 form left out: [WP6 F2:00] [WP6 FE:00]");
    const Bytes bytes = read_file(run.state().recovery_file.string());
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(bytes[10], 0) << "a WP 5.x header";
}

// A WP 5.1 document holding a code kept from a WP 6.x file (pasted from
// one), which no format can save, still gets its snapshot, without it.
TEST(FileSafety, ASnapshotOfAWp51DocumentLeavesWp6CodesOut) {
    TempDir dir;
    const std::string path = dir.file("doc.wp");
    write_file(path, Bytes(blank_ru51_bytes().begin(), blank_ru51_bytes().end()));
    auto wp6 = vt::open_document(data_path("wp6/notes.wpd"));
    ASSERT_TRUE(wp6);
    EditorRun run("", loaded(path));
    run.terminal().then([&] { paste_into_open(run.state(), 0, wp6->document); });
    type_then_snapshot(run, "x");
    (void)run.run();
    EXPECT_TRUE(run.state().status.starts_with("Recovery snapshot incomplete: ")) << run.state().status;
    const Bytes bytes = read_file(run.state().recovery_file.string());
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(bytes[10], 0) << "a WP 5.x header";
}

TEST(FileSafety, ASnapshotThatCannotBeWrittenIsShownAtOnce) {
    TempDir dir;
    EditorRun run("");
    run.state().recovery_file = dir.file("missing/snapshot.wp");
    type_then_snapshot(run, "x");
    run.terminal().then([&] {
        // No key came after the snapshot: the failure is on the screen already.
        EXPECT_NE(screen_text(run).find("Recovery snapshot failed"), std::string::npos) << screen_text(run);
    });
    (void)run.run();
}

TEST(FileSafety, LongNamesKeepTheirSnapshotsAndBackups) {
    // At the limit of the whole form, past it, the longest name, and one
    // that shares all but its last byte with it.
    const std::vector<std::string> names = {std::string(206, 'n') + ".wp", std::string(239, 'n') + ".wp",
                                            std::string(252, 'n') + ".wp", std::string(251, 'n') + "b.wp"};
    TempDir dir;
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    std::vector<fs::path> snapshots;
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        write_file(dir.file(name), original);
        EditorRun run("", loaded(dir.file(name)));
        EXPECT_FALSE(std::holds_alternative<mode::Recovery>(run.state().mode));
        type_then_snapshot(run, "x");
        (void)run.run();
        EXPECT_EQ(run.state().status.find("failed"), std::string::npos) << run.state().status;
        snapshots.push_back(run.state().recovery_file);
        EXPECT_TRUE(fs::exists(snapshots.back()));
        EXPECT_LE(snapshots.back().filename().string().size(), 255u);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].size());
        const std::string path = dir.file(names[i]);
        EditorRun run("", loaded(path));
        // Each is offered its own snapshot only.
        const auto* offer = std::get_if<mode::Recovery>(&run.state().mode);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->snapshot, snapshots[i]);
        run.keys("r<Ctrl-s>");
        (void)run.run();
        EXPECT_EQ(run.state().status, "Saved " + path + " (WP 5.1)");
        EXPECT_FALSE(fs::exists(snapshots[i]));
    }
    // Every save kept a backup in a folder of its own.
    std::size_t folders = 0;
    for (const std::string& entry : entries(dir.path())) {
        if (!entry.ends_with(".ru51-backups")) continue;
        ++folders;
        EXPECT_EQ(entries(dir.file(entry)).size(), 1u) << entry;
    }
    EXPECT_EQ(folders, names.size());
}

}  // namespace
}  // namespace vt::test
