#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <set>

#include "document/files/backup_place.hpp"
#include "document/files/companion_names.hpp"

#include "document/files/file_step_hook.hpp"
#include "document/files/save_with_backup.hpp"
#include "file_tree.hpp"

namespace vt {
namespace {

using test::folder_entries;
using test::read_text;
using test::view_of;
using test::write_text;

std::optional<ByteView> expect_bytes(const std::string& text) { return view_of(text); }

const std::vector<std::string> kOnlyDoc = {"doc.wp"};

TEST(SaveWithBackup, NewDocumentNeedsAFreeName) {
    test::TempDir dir;
    std::string doc = dir.file("doc.wp");
    auto saved = save_with_backup(doc, view_of("first"), std::nullopt);
    ASSERT_TRUE(saved.has_value()) << saved.error().message;
    EXPECT_FALSE(saved->has_value());
    EXPECT_EQ(read_text(doc), "first");
    EXPECT_EQ(folder_entries(dir.path()), kOnlyDoc);

    // The name is taken now: a new document may not go there.
    auto again = save_with_backup(doc, view_of("second"), std::nullopt);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), IoError::already_exists(kFileChangedOnDisk));
    EXPECT_EQ(read_text(doc), "first");
    EXPECT_EQ(folder_entries(dir.path()), kOnlyDoc);
}

TEST(SaveWithBackup, RefusesWhenTheFileIsNotWhatWasLoaded) {
    struct Case {
        const char* what;
        std::optional<std::string> on_disk;
        std::string expected;
    };
    const Case cases[] = {
        {"edited by another program", "edited elsewhere", "as loaded"},
        {"grown", "as loaded!", "as loaded"},
        {"truncated", "", "as loaded"},
        {"removed", std::nullopt, "as loaded"},
        // Compared a piece at a time: a difference far into a long file.
        {"edited past the first megabyte", std::string(3 << 19, 'a') + "b", std::string(3 << 19, 'a') + "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        std::string doc = dir.file("doc.wp");
        if (c.on_disk) write_text(doc, *c.on_disk);
        auto saved = save_with_backup(doc, view_of("new"), expect_bytes(c.expected));
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error(), IoError::already_exists(kFileChangedOnDisk));
        // Nothing written, no backup made.
        EXPECT_EQ(folder_entries(dir.path()), c.on_disk ? kOnlyDoc : std::vector<std::string>{});
        if (c.on_disk) {
            EXPECT_EQ(read_text(doc), *c.on_disk);
        }
    }
}

TEST(SaveWithBackup, EverySaveOverAFileKeepsABackup) {
    test::TempDir dir;
    std::string doc = dir.file("Report.wp");
    write_text(doc, "version 1");

    auto first = save_with_backup(doc, view_of("version 2"), expect_bytes("version 1"));
    ASSERT_TRUE(first.has_value()) << first.error().message;
    ASSERT_TRUE(first->has_value());
    std::string backup = (*first)->string();
    EXPECT_TRUE(test::is_stamped(backup, dir.path() + "/.Report.wp.ru51-backups/", ".wp")) << backup;
    EXPECT_EQ(read_text(backup), "version 1");
    EXPECT_EQ(read_text(doc), "version 2");

    auto second = save_with_backup(doc, view_of("version 3"), expect_bytes("version 2"));
    ASSERT_TRUE(second.has_value() && second->has_value());
    EXPECT_NE(**second, **first);
    EXPECT_EQ(read_text((*second)->string()), "version 2");
    EXPECT_EQ(read_text(backup), "version 1");
    EXPECT_EQ(read_text(doc), "version 3");
    EXPECT_EQ(folder_entries(dir.file(".Report.wp.ru51-backups")).size(), 2u);
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{".Report.wp.ru51-backups", "Report.wp"}));

    // A long file, compared a piece at a time, is still the one expected.
    const std::string long_text(3 << 19, 'x');
    ASSERT_TRUE(save_with_backup(doc, view_of(long_text), expect_bytes("version 3")).has_value());
    auto fourth = save_with_backup(doc, view_of("version 5"), expect_bytes(long_text));
    ASSERT_TRUE(fourth.has_value()) << fourth.error().message;
    EXPECT_EQ(read_text(doc), "version 5");
}

TEST(SaveWithBackup, TheReplacedFileIsHandedOverStillOpen) {
    test::TempDir dir;
    std::string doc = dir.file("doc.wp");
    UniqueFd replaced;
    ASSERT_TRUE(save_with_backup(doc, view_of("first"), std::nullopt, &replaced).has_value());
    EXPECT_FALSE(replaced.valid());

    const std::string old_text(3 << 19, 'o');
    write_text(doc, old_text);
    ASSERT_TRUE(save_with_backup(doc, view_of("new"), expect_bytes(old_text), &replaced).has_value());
    ASSERT_TRUE(replaced.valid());
    EXPECT_EQ(read_text(doc), "new");
    // No longer the document, the old file is still whole behind the handle
    // (its one name now is the backup's).
    struct stat status;
    ASSERT_EQ(::fstat(replaced.get(), &status), 0);
    EXPECT_EQ(status.st_nlink, 1u);
    EXPECT_EQ(static_cast<std::size_t>(status.st_size), old_text.size());

    // A refused save hands nothing over.
    UniqueFd refused;
    EXPECT_FALSE(save_with_backup(doc, view_of("newer"), expect_bytes("other"), &refused).has_value());
    EXPECT_FALSE(refused.valid());
}

// The identity of the file a path names.
std::pair<dev_t, ino_t> file_id(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return {status.st_dev, status.st_ino};
}

TEST(SaveWithBackup, TheBackupIsTheOldFileUnderASecondNameWhereItCanBe) {
    struct Case {
        const char* what;
        bool other_name;    // the document has a second name already
        bool link_refused;  // the system refuses the link
        bool linked;
    };
    const Case cases[] = {
        {"the document's only name", false, false, true},
        {"a document with a second name", true, false, false},
        {"a system that refuses the link", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string doc = dir.file("doc.wp");
        write_text(doc, "old");
        ::chmod(doc.c_str(), 0644);
        if (c.other_name) std::filesystem::create_hard_link(doc, dir.file("other.wp"));
        const auto old_id = file_id(doc);
        ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path&) {
            return c.link_refused && step == FileStep::LinkBackup ? EPERM : 0;
        });

        auto saved = save_with_backup(doc, view_of("new"), expect_bytes("old"));

        ASSERT_TRUE(saved.has_value()) << saved.error().message;
        ASSERT_TRUE(saved->has_value());
        const std::string backup = (*saved)->string();
        EXPECT_EQ(read_text(doc), "new");
        EXPECT_EQ(read_text(backup), "old");
        EXPECT_EQ(file_id(backup) == old_id, c.linked);
        // Either way the backup is this user's alone, as a copy would be.
        struct stat status {};
        ASSERT_EQ(::stat(backup.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_EQ(status.st_nlink, 1u);
        // The document keeps its mode, and its other name its bytes.
        ASSERT_EQ(::stat(doc.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0644u);
        if (c.other_name) {
            EXPECT_EQ(read_text(dir.file("other.wp")), "old");
        }
    }
}

TEST(SaveWithBackup, BytesInStretchesAreComparedAndWrittenInOrder) {
    test::TempDir dir;
    std::string doc = dir.file("doc.wp");
    const std::string head(3 << 19, 'h');
    const std::string tail = "tail", tall = "tall", start = "new ", ne = "ne", rest = "w " + head;
    write_text(doc, head + tail);
    const std::vector<ByteView> old_bytes = {view_of(head), view_of(tail)};
    const std::vector<ByteView> new_bytes = {view_of(start), ByteView{}, view_of(head)};

    // The same bytes cut elsewhere are still the file; a change in the
    // last stretch is not.
    const std::vector<ByteView> changed = {view_of(head), view_of(tall)};
    auto refused = save_with_backup(doc, new_bytes, std::optional<Stretches>(changed));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), IoError::already_exists(kFileChangedOnDisk));

    auto saved = save_with_backup(doc, new_bytes, std::optional<Stretches>(old_bytes));
    ASSERT_TRUE(saved.has_value()) << saved.error().message;
    ASSERT_TRUE(saved->has_value());
    EXPECT_EQ(read_text(doc), "new " + head);
    EXPECT_EQ(read_text((*saved)->string()), head + "tail");

    const std::vector<ByteView> cut_elsewhere = {view_of(ne), view_of(rest)};
    const std::string last = "last";
    const ByteView last_bytes = view_of(last);
    ASSERT_TRUE(save_with_backup(doc, Stretches(&last_bytes, 1), std::optional<Stretches>(cut_elsewhere)).has_value());
    EXPECT_EQ(read_text(doc), "last");
}

TEST(SaveWithBackup, SavesThroughALinkToTheFileItNames) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("real/place"));
    std::string real = dir.file("real/place/doc.wp");
    write_text(real, "old");
    std::filesystem::create_symlink("real/place/doc.wp", dir.file("hop"));
    std::filesystem::create_symlink("hop", dir.file("link.wp"));

    auto saved = save_with_backup(dir.file("link.wp"), view_of("new"), expect_bytes("old"));
    ASSERT_TRUE(saved.has_value()) << saved.error().message;

    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.wp")));
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("link.wp")), "hop");
    EXPECT_EQ(read_text(real), "new");
    ASSERT_TRUE(saved->has_value());
    EXPECT_EQ((*saved)->parent_path().filename(), ".doc.wp.ru51-backups");
    EXPECT_EQ(read_text((*saved)->string()), "old");
    EXPECT_EQ(folder_entries(dir.file("real/place")), (std::vector<std::string>{".doc.wp.ru51-backups", "doc.wp"}));
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"hop", "link.wp", "real"}));
}

TEST(SaveWithBackup, DanglingLinkIsAnError) {
    test::TempDir dir;
    std::filesystem::create_symlink("missing.wp", dir.file("link.wp"));
    auto saved = save_with_backup(dir.file("link.wp"), view_of("new"), std::nullopt);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().kind, IoErrorKind::NotFound);
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"link.wp"});
}

TEST(SaveWithBackup, ChangeDuringTheBackupKeepsBoth) {
    test::TempDir dir;
    std::string doc = dir.file("doc.wp");
    write_text(doc, "loaded");
    ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path&) {
        // Written in place: over the file that the backup names too.
        if (step == FileStep::ReadAgain) write_text(doc, "written by someone else");
        return 0;
    });

    auto saved = save_with_backup(doc, view_of("mine"), expect_bytes("loaded"));

    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), IoError::other(kFileChangedWhileSaving));
    EXPECT_EQ(read_text(doc), "written by someone else");
    auto backups = folder_entries(dir.file(".doc.wp.ru51-backups"));
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(read_text(dir.file(".doc.wp.ru51-backups/" + backups[0])), "loaded");
}

TEST(SaveWithBackup, FileAppearingDuringTheSaveIsNotOverwritten) {
    test::TempDir dir;
    std::string doc = dir.file("doc.wp");
    ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path&) {
        if (step == FileStep::ReadAgain) write_text(doc, "theirs");
        return 0;
    });
    auto saved = save_with_backup(doc, view_of("mine"), std::nullopt);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), IoError::other(kFileChangedWhileSaving));
    EXPECT_EQ(read_text(doc), "theirs");
    EXPECT_EQ(folder_entries(dir.path()), kOnlyDoc);
}

// The backup folder's name held by something else: a file, a FIFO, a link
// to another folder (followed nowhere), a link to nothing. The save goes
// through with its backup in the user's own folder, and what holds the name
// stays as it was.
TEST(SaveWithBackup, ABackupFolderNameHeldBySomethingElseSendsTheBackupHome) {
    enum class Squat { File, Fifo, LinkToFolder, DanglingLink };
    const Squat squats[] = {Squat::File, Squat::Fifo, Squat::LinkToFolder, Squat::DanglingLink};
    for (const Squat squat : squats) {
        SCOPED_TRACE(static_cast<int>(squat));
        test::TempDir dir;
        test::TempDir state;
        test::ScopedEnvironment environment;
        environment.set("XDG_STATE_HOME", state.path());
        const std::string doc = dir.file("doc.wp");
        const std::string name = dir.file(".doc.wp.ru51-backups");
        write_text(doc, "old");
        std::filesystem::create_directory(dir.file("elsewhere"));
        switch (squat) {
            case Squat::File: write_text(name, "not a folder"); break;
            case Squat::Fifo: ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); break;
            case Squat::LinkToFolder: std::filesystem::create_directory_symlink("elsewhere", name); break;
            case Squat::DanglingLink: std::filesystem::create_symlink("missing", name); break;
        }
        SaveDetails details;
        auto saved = save_with_backup(doc, view_of("new"), expect_bytes("old"), nullptr, &details);
        ASSERT_TRUE(saved.has_value()) << saved.error().message;
        ASSERT_TRUE(saved->has_value());
        EXPECT_TRUE(details.backup_elsewhere);
        EXPECT_TRUE((*saved)->string().starts_with(state.path() + "/ru51/backups/doc.wp~")) << (*saved)->string();
        EXPECT_EQ(read_text((*saved)->string()), "old");
        EXPECT_EQ(read_text(doc), "new");
        EXPECT_TRUE(folder_entries(dir.file("elsewhere")).empty());
        EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
        if (squat == Squat::File) {
            EXPECT_EQ(read_text(name), "not a folder");
        }
        if (squat == Squat::Fifo) {
            EXPECT_TRUE(std::filesystem::is_fifo(name));
        }
    }
}

TEST(SaveWithBackup, OnlyARegularFileIsReadOrReplaced) {
    // A folder, a FIFO, a device behind a link: refused by name, whether a
    // file was expected or not, and nothing is read from them (the FIFO has
    // no writer, the device no end).
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("folder.wp"));
    ASSERT_EQ(::mkfifo(dir.file("fifo.wp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.wp"));
    const std::vector<std::string> before = folder_entries(dir.path());
    for (const char* name : {"folder.wp", "fifo.wp", "zero.wp"}) {
        for (std::optional<ByteView> expected : {expect_bytes("old"), std::optional<ByteView>()}) {
            auto saved = save_with_backup(dir.file(name), view_of("new"), expected);
            ASSERT_FALSE(saved.has_value()) << name;
            EXPECT_EQ(saved.error().kind, IoErrorKind::NotRegularFile) << name;
            EXPECT_EQ(saved.error().message, dir.file(name) + ": not a regular file");
        }
    }
    EXPECT_EQ(folder_entries(dir.path()), before);
    EXPECT_TRUE(folder_entries(dir.file("folder.wp")).empty());
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo.wp")));
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("zero.wp")), "/dev/zero");
}

// Every temporary file name anywhere under the folder.
std::vector<std::string> temporaries_under(const std::string& root) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().filename().string().find(".ru51-tmp-") != std::string::npos) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

std::string fmt_trace(const char* what, FileStep step, const std::filesystem::path& path) {
    return std::string(what) + ": " + std::string(file_step_name(step)) + " fails at " + path.string();
}

struct SaveScenario {
    const char* what;
    bool old_file;       // a file to replace (else a new document)
    bool through_link;   // the path given is a link to the document
    bool backups_exist;  // the backup folder is already there
};

const SaveScenario kScenarios[] = {
    {"new document", false, false, false},
    {"first save over a file", true, false, false},
    {"later save over a file", true, false, true},
    {"save through a link", true, true, false},
};

TEST(SaveWithBackup, EveryFailedStepLeavesTheDocumentWholeAndNoTemporary) {
    // Fails the n-th step of a save for n = 1, 2, ... until a save runs
    // through without reaching the injected step.
    std::set<FileStep> failed_steps;
    for (const SaveScenario& scenario : kScenarios) {
        for (int fail_at = 1;; ++fail_at) {
            test::TempDir dir;
            std::string doc = dir.file("doc.wp");
            std::string given = scenario.through_link ? dir.file("link.wp") : doc;
            std::string backups = dir.file(".doc.wp.ru51-backups");
            if (scenario.old_file) write_text(doc, "old");
            if (scenario.through_link) std::filesystem::create_symlink("doc.wp", given);
            if (scenario.backups_exist) {
                std::filesystem::create_directory(backups);
                write_text(backups + "/1-1.wp", "older");
            }

            int calls = 0;
            std::optional<FileStep> failed;
            std::filesystem::path failed_path;
            ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path& path) {
                if (++calls != fail_at) return 0;
                failed = step;
                failed_path = path;
                return EIO;
            });
            auto saved =
                save_with_backup(given, view_of("new"), scenario.old_file ? expect_bytes("old") : std::nullopt);
            if (!failed) {
                ASSERT_TRUE(saved.has_value()) << saved.error().message;
                break;
            }
            failed_steps.insert(*failed);
            SCOPED_TRACE(fmt_trace(scenario.what, *failed, failed_path));
            if (*failed == FileStep::LinkBackup) {
                // A backup that cannot be a second name is a copy.
                ASSERT_TRUE(saved.has_value()) << saved.error().message;
                ASSERT_TRUE(saved->has_value());
                EXPECT_EQ(read_text((*saved)->string()), "old");
                EXPECT_EQ(read_text(doc), "new");
                EXPECT_TRUE(temporaries_under(dir.path()).empty());
                continue;
            }
            ASSERT_FALSE(saved.has_value());
            EXPECT_TRUE(temporaries_under(dir.path()).empty());

            // Only the sync of the document's folder comes after the
            // document was replaced; the backup's folder sync comes before.
            // That failure says the new file is in place.
            bool replaced = *failed == FileStep::SyncFolder && failed_path == dir.path();
            if (replaced && scenario.old_file) {
                EXPECT_EQ(saved.error().message,
                          given + ": " + kFolderNotSynced + ": " + IoError::from_errno(EIO).message);
            } else {
                EXPECT_EQ(saved.error().message, IoError::from_errno(EIO).message);
            }
            if (replaced) {
                EXPECT_EQ(read_text(doc), "new");
            } else if (scenario.old_file) {
                EXPECT_EQ(read_text(doc), "old");
            } else {
                EXPECT_FALSE(std::filesystem::exists(doc));
            }
            if (scenario.through_link) {
                EXPECT_TRUE(std::filesystem::is_symlink(given));
            }
            if (scenario.backups_exist) {
                EXPECT_EQ(read_text(backups + "/1-1.wp"), "older");
            }
            // A save that failed with the document untouched leaves nothing
            // of its own: no backup, no backup folder it made.
            if (!replaced) {
                if (scenario.backups_exist) {
                    EXPECT_EQ(folder_entries(backups), std::vector<std::string>{"1-1.wp"});
                } else {
                    EXPECT_FALSE(std::filesystem::exists(backups));
                }
            }
            // A backup that was made holds the old bytes whole.
            if (std::filesystem::is_directory(backups)) {
                for (const auto& name : folder_entries(backups)) {
                    if (name != "1-1.wp") {
                        EXPECT_EQ(read_text(backups + "/" + name), "old");
                    }
                }
            }
        }
    }
    // Every step of a save was made to fail at least once.
    // (The link that stands in for a refused exclusive rename, and the
    // write in place, are only reached where those refuse.)
    EXPECT_EQ(failed_steps.size(), static_cast<std::size_t>(FileStep::WriteInPlace) + 1 - 2)
        << ::testing::PrintToString([&] {
               std::vector<std::string> names;
               for (FileStep step : failed_steps) names.emplace_back(file_step_name(step));
               return names;
           }());
    EXPECT_FALSE(failed_steps.contains(FileStep::LinkNoReplace));
    EXPECT_FALSE(failed_steps.contains(FileStep::WriteInPlace));
}

TEST(SaveWithBackup, FileTheUserMayNotWriteIsRefusedBeforeAnythingIsMade) {
    // As root every file is writable: the check's answer comes through the
    // seam, as the system would give it to another user.
    for (const bool through_link : {false, true}) {
        SCOPED_TRACE(through_link ? "through a link" : "the file itself");
        test::TempDir dir;
        const std::string doc = dir.file("doc.wp");
        const std::string given = through_link ? dir.file("link.wp") : doc;
        write_text(doc, "old");
        if (through_link) std::filesystem::create_symlink("doc.wp", given);
        std::vector<std::filesystem::path> checked;
        ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path& path) {
            if (step != FileStep::CheckWritable) return 0;
            checked.push_back(path);
            return EACCES;
        });
        auto saved = save_with_backup(given, view_of("new"), expect_bytes("old"));
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error().kind, IoErrorKind::PermissionDenied);
        EXPECT_EQ(saved.error().message, given + ": " + kNotWritableText);
        // The check is made on the file the path finally names.
        EXPECT_EQ(checked, std::vector<std::filesystem::path>{doc});
        EXPECT_EQ(read_text(doc), "old");
        EXPECT_EQ(folder_entries(dir.path()).size(), through_link ? 2u : 1u);
    }
    // A new document has no file to check.
    test::TempDir dir;
    ScopedFileStepHook hook(
        [](FileStep step, const std::filesystem::path&) { return step == FileStep::CheckWritable ? EACCES : 0; });
    EXPECT_TRUE(save_with_backup(dir.file("new.wp"), view_of("new"), std::nullopt).has_value());
}

TEST(SaveWithBackup, FullDiskDuringTheBackupLeavesNoEmptyFolder) {
    test::TempDir dir;
    const std::string doc = dir.file("doc.wp");
    write_text(doc, "old");
    ScopedFileStepHook hook(
        [](FileStep step, const std::filesystem::path&) { return step == FileStep::WriteData ? ENOSPC : 0; });
    auto saved = save_with_backup(doc, view_of("new"), expect_bytes("old"));
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), IoError::from_errno(ENOSPC));
    EXPECT_EQ(folder_entries(dir.path()), kOnlyDoc);
    EXPECT_EQ(read_text(doc), "old");
}

TEST(SaveWithBackup, LongNamesKeepTheBackupFolderWithinTheNameLimit) {
    // Names up to 241 bytes keep ".{name}.ru51-backups"; longer ones are
    // cut and carry a hash of the whole name, so two names with the same
    // beginning keep their backups apart.
    struct Case {
        std::size_t length;
        char last;
        bool whole_name;
    };
    const Case cases[] = {{241, 'a', true}, {242, 'a', false}, {255, 'a', false}, {255, 'b', false}};
    test::TempDir dir;
    std::set<std::string> folders;
    for (const Case& c : cases) {
        const std::string name = std::string(c.length - 1, 'n') + c.last;
        SCOPED_TRACE(name.size());
        const std::string doc = dir.file(name);
        write_text(doc, "old");
        auto saved = save_with_backup(doc, view_of("new"), expect_bytes("old"));
        ASSERT_TRUE(saved.has_value()) << saved.error().message;
        ASSERT_TRUE(saved->has_value());
        const std::string folder = (*saved)->parent_path().filename().string();
        EXPECT_LE(folder.size(), 255u);
        EXPECT_TRUE(folder.ends_with(".ru51-backups"));
        if (c.whole_name) {
            EXPECT_EQ(folder, "." + name + ".ru51-backups");
        } else {
            EXPECT_EQ(folder.size(), 255u);
            EXPECT_EQ(folder.find('~'), 255u - 13 - 17);
        }
        EXPECT_EQ(read_text((*saved)->string()), "old");
        EXPECT_EQ(read_text(doc), "new");
        // A second save finds the same folder.
        auto again = save_with_backup(doc, view_of("newer"), expect_bytes("new"));
        ASSERT_TRUE(again.has_value()) << again.error().message;
        EXPECT_EQ((*again)->parent_path(), (*saved)->parent_path());
        folders.insert(folder);
    }
    EXPECT_EQ(folders.size(), std::size(cases));
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// What a killed save leaves: a backup name that is still a second name of
// the document (killed between the link and the rename), and temporary
// files whose writer has ended. The next save removes them and nothing
// else.
TEST(SaveWithBackup, TheNextSaveRemovesWhatAKilledSaveLeft) {
    test::TempDir dir;
    test::TempDir state;
    test::ScopedEnvironment environment;
    environment.set("XDG_STATE_HOME", state.path());
    const std::string doc = dir.file("doc.wp");
    const std::string backups = dir.file(".doc.wp.ru51-backups");
    write_text(doc, "old");
    ASSERT_EQ(::chmod(doc.c_str(), 0644), 0);
    std::filesystem::create_directory(backups);
    std::filesystem::create_hard_link(doc, backups + "/1-1.wp");
    write_text(backups + "/2-2.wp", "older");
    const std::string dead = std::to_string(test::ended_process());
    const std::string own_start = writer_stamp().substr(writer_stamp().rfind('-') + 1);
    const std::string live = "1-" + std::to_string(::getpid()) + "-" + own_start;
    const std::string own = own_backup_folder(doc)->string();
    std::filesystem::create_directories(own);
    struct Leftover {
        std::string path;
        bool removed;
    };
    const Leftover leftovers[] = {
        {dir.file(".doc.wp.ru51-tmp-1-" + dead + "-77"), true},
        // This process's start, under the id of one that has ended: ended.
        {dir.file(".doc.wp.ru51-tmp-2-" + dead + "-" + own_start), true},
        {dir.file("..doc.wp.ru51-recovery-5-5.wp.ru51-tmp-3-" + dead + "-77"), true},
        // The record of a write in place, killed while it was written.
        {dir.file("..doc.wp.ru51-saving-6-" + dead + "-77.ru51-tmp-9-" + dead + "-77"), true},
        {backups + "/.3-3.wp.ru51-tmp-4-" + dead + "-77", true},
        // A backup copy into the user's own folder killed on the way.
        {own + "/.4-4.wp.ru51-tmp-8-" + dead + "-77", true},
        // A running writer's, another document's, or not a stamp at all.
        {dir.file(".doc.wp.ru51-tmp-" + live), false},
        {dir.file(".doc.wp.ru51-tmp-5-" + std::to_string(::getpid()) + "-1"), true},
        {dir.file(".other.wp.ru51-tmp-6-" + dead + "-77"), false},
        {dir.file(".doc.wp.ru51-tmp-7-" + dead), false},
        {dir.file(".doc.wp.ru51-tmp-notes"), false},
    };
    for (const Leftover& leftover : leftovers) write_text(leftover.path, "leftover");

    auto saved = save_with_backup(doc, view_of("new"), expect_bytes("old"));
    ASSERT_TRUE(saved.has_value()) << saved.error().message;
    ASSERT_TRUE(saved->has_value());
    EXPECT_EQ(read_text(doc), "new");
    for (const Leftover& leftover : leftovers) {
        EXPECT_EQ(std::filesystem::exists(leftover.path), !leftover.removed) << leftover.path;
    }
    // One backup of the old file (its only other name), and the older one.
    const std::vector<std::string> names = folder_entries(backups);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(backups + "/1-1.wp"));
    EXPECT_EQ(read_text(backups + "/2-2.wp"), "older");
    const std::string backup = (*saved)->string();
    EXPECT_EQ(read_text(backup), "old");
    struct stat status {};
    ASSERT_EQ(::stat(backup.c_str(), &status), 0);
    EXPECT_EQ(status.st_nlink, 1u);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(doc.c_str(), &status), 0);
    EXPECT_EQ(status.st_nlink, 1u);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

// Latin-1 names that read alike once replaced keep their backups apart.
TEST(SaveWithBackup, NamesThatAreNotUtf8KeepTheirOwnBackupFolders) {
    test::TempDir dir;
    std::set<std::string> folders;
    for (const char* name : {"M\xfcller.wp", "M\xf6ller.wp"}) {
        write_text(dir.file(name), "old");
        auto saved = save_with_backup(dir.file(name), view_of("new"), expect_bytes("old"));
        ASSERT_TRUE(saved.has_value()) << saved.error().message;
        folders.insert((*saved)->parent_path().string());
    }
    EXPECT_EQ(folders.size(), 2u);
}

// The check for another program's version comes right before the rename:
// a file renamed over the document while the new file is written is kept.
TEST(SaveWithBackup, AVersionRenamedInWhileTheNewFileIsWrittenIsKept) {
    test::TempDir dir;
    const std::string doc = dir.file("doc.wp");
    write_text(doc, "old");
    ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path& path) {
        if (step == FileStep::SyncData && path.filename().string().starts_with(".doc.wp.ru51-tmp-")) {
            write_text(dir.file("theirs"), "theirs");
            std::filesystem::rename(dir.file("theirs"), doc);
        }
        return 0;
    });
    auto saved = save_with_backup(doc, view_of("new"), expect_bytes("old"));
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().message, kFileChangedWhileSaving);
    EXPECT_EQ(read_text(doc), "theirs");
}

}  // namespace
}  // namespace vt
