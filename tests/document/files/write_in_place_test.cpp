// A save written in place that fails on the way: room is taken before the
// document changes, a write that fails midway puts the old bytes back, and
// one whose old bytes cannot go back says what the file holds, so that the
// next save expects it. The document's own temporary file is refused
// through the seam, as a folder the user may not write refuses it, so these
// saves go in place.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <map>
#include <string>
#include <vector>

#include "document/files/file_step_hook.hpp"
#include "document/files/save_with_backup.hpp"
#include "file_tree.hpp"

namespace vt {
namespace {

using test::folder_entries;
using test::read_text;
using test::view_of;
using test::write_text;

ino_t inode_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

TEST(WriteInPlace, AFailedWriteLeavesTheOldBytesOrSaysWhatItLeft) {
    struct Case {
        const char* what;
        // The steps that fail: at which of their calls, with which errno.
        std::map<FileStep, std::pair<int, int>> fails;
        int error;  // the one reported
        bool damaged;
    };
    const Case cases[] = {
        {"no room", {{FileStep::ReserveRoom, {1, ENOSPC}}}, ENOSPC, false},
        {"no way to reserve, and no room past the old end",
         {{FileStep::ReserveRoom, {1, EOPNOTSUPP}}, {FileStep::OverwriteData, {1, ENOSPC}}},
         ENOSPC,
         false},
        {"the write fails midway", {{FileStep::OverwriteData, {2, ENOSPC}}}, ENOSPC, false},
        {"the sync fails", {{FileStep::SyncData, {1, EIO}}}, EIO, false},
        {"no way to reserve, then the write fails midway",
         {{FileStep::ReserveRoom, {1, EOPNOTSUPP}}, {FileStep::OverwriteData, {3, ENOSPC}}},
         ENOSPC,
         false},
        {"the write fails midway, and so does the way back",
         {{FileStep::OverwriteData, {2, ENOSPC}}, {FileStep::RestoreInPlace, {1, EIO}}},
         ENOSPC,
         true},
        {"the sync fails, and so does the way back",
         {{FileStep::SyncData, {1, EIO}}, {FileStep::RestoreInPlace, {1, EROFS}}},
         EIO,
         true},
    };
    const std::string old_text = "the old bytes";
    const std::string head = "new: ";
    const std::string tail = "a longer text than the old one";
    const std::vector<ByteView> new_bytes = {view_of(head), view_of(tail)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string doc = dir.file("doc.wp");
        write_text(doc, old_text);
        const ino_t inode = inode_of(doc);
        std::map<FileStep, int> calls;
        ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path& path) {
            if (step == FileStep::CreateTemporary && path.filename().string().starts_with(".doc.wp.ru51-tmp-")) {
                return EACCES;
            }
            if (step == FileStep::SyncData && path != doc) return 0;
            const auto failing = c.fails.find(step);
            if (failing == c.fails.end()) return 0;
            return ++calls[step] == failing->second.first ? failing->second.second : 0;
        });
        SaveDetails details;
        const ByteView old_view = view_of(old_text);
        auto saved =
            save_with_backup(doc, new_bytes, std::optional<Stretches>(Stretches(&old_view, 1)), nullptr, &details);
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(inode_of(doc), inode);
        const std::string backups = dir.file(".doc.wp.ru51-backups");
        const std::string cause = doc + ": " + IoError::from_errno(c.error).message;
        if (!c.damaged) {
            EXPECT_EQ(saved.error().message, std::string(kDocumentUnchanged) + ": " + cause);
            EXPECT_EQ(read_text(doc), old_text);
            EXPECT_FALSE(details.left_on_disk.has_value());
            // Left as it was, the document needs no backup of this save.
            EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"doc.wp"});
            continue;
        }
        const std::vector<std::string> kept = folder_entries(backups);
        ASSERT_EQ(kept.size(), 1u);
        const std::string backup = backups + "/" + kept[0];
        EXPECT_EQ(saved.error().message,
                  std::string(kDocumentDamaged) + "; its old version is in " + backup + ": " + cause);
        EXPECT_EQ(read_text(backup), old_text);
        ASSERT_TRUE(details.left_on_disk.has_value());
        const Bytes left = *details.left_on_disk;
        EXPECT_EQ(test::read_file(doc), left);
        EXPECT_NE(read_text(doc), old_text);

        // What the failed save left is what the next one expects.
        calls.clear();
        ScopedFileStepHook none([](FileStep, const std::filesystem::path&) { return 0; });
        auto again = save_with_backup(doc, view_of("newest"), std::optional<ByteView>(ByteView(left)));
        ASSERT_TRUE(again.has_value()) << again.error().message;
        EXPECT_EQ(read_text(doc), "newest");
    }
}

// Another writer at the same time: one of this program holding its lock is
// waited for, and what it wrote refuses the save before anything is made;
// a program that appends, or writes a byte, while the document is written
// leaves the save failing as "file changed while saving", its bytes in the
// file as they are, the backup and the record of the save kept.
TEST(WriteInPlace, AnotherWriterIsWaitedForOrSeen) {
    enum class Other { HoldsTheLock, Appends, WritesAByte };
    const std::pair<const char*, Other> cases[] = {
        {"a writer of this program holding the lock", Other::HoldsTheLock},
        {"a program appending while the document is written", Other::Appends},
        {"a program writing a byte before the sync", Other::WritesAByte},
    };
    const std::string old_text(3 << 20, 'o');
    const std::string new_text((3 << 20) + 100, 'n');
    for (const auto& [what, other] : cases) {
        SCOPED_TRACE(what);
        test::TempDir dir;
        const std::string doc = dir.file("doc.wp");
        write_text(doc, old_text);
        std::thread holder;
        if (other == Other::HoldsTheLock) {
            const int fd = ::open(doc.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
            holder = std::thread([fd] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                (void)::pwrite(fd, "theirs", 6, 0);
                ::close(fd);
            });
        }
        bool done = false;
        ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path& path) {
            if (step == FileStep::CreateTemporary && path.filename().string().starts_with(".doc.wp.ru51-tmp-")) {
                return EACCES;
            }
            if (done || path != doc) return 0;
            if (other == Other::Appends && step == FileStep::OverwriteData) {
                done = true;
                const int fd = ::open(doc.c_str(), O_WRONLY | O_APPEND);
                EXPECT_EQ(::write(fd, "appended line\n", 14), 14);
                ::close(fd);
            }
            if (other == Other::WritesAByte && step == FileStep::SyncData) {
                done = true;
                const int fd = ::open(doc.c_str(), O_WRONLY);
                EXPECT_EQ(::pwrite(fd, "X", 1, 10), 1);
                ::close(fd);
            }
            return 0;
        });
        auto saved = save_with_backup(doc, view_of(new_text), std::optional<ByteView>(view_of(old_text)));
        if (holder.joinable()) holder.join();
        ASSERT_FALSE(saved.has_value());
        if (other == Other::HoldsTheLock) {
            // Compared once the other let go: its change refuses the save
            // before anything is made.
            EXPECT_EQ(saved.error(), IoError::already_exists(kFileChangedOnDisk));
            EXPECT_TRUE(folder_entries(dir.file(".doc.wp.ru51-backups")).empty());
            EXPECT_EQ(read_text(doc), "theirs" + old_text.substr(6));
            continue;
        }
        const std::vector<std::string> kept = folder_entries(dir.file(".doc.wp.ru51-backups"));
        ASSERT_EQ(kept.size(), 1u);
        const std::string backup = dir.file(".doc.wp.ru51-backups/" + kept[0]);
        EXPECT_EQ(read_text(backup), old_text);
        const std::string text = read_text(doc);
        EXPECT_EQ(saved.error().message,
                  doc + ": " + kFileChangedWhileSavingText + "; the version before this save is in " + backup);
        if (other == Other::Appends) {
            EXPECT_NE(text.find("appended line\n"), std::string::npos);
        } else {
            EXPECT_EQ(text[10], 'X');
        }
        // The record stays for the next open (its writer, this process,
        // still runs: it is not offered yet).
        const auto names = folder_entries(dir.path());
        EXPECT_TRUE(std::ranges::any_of(names, [](const std::string& name) {
            return name.starts_with(".doc.wp.ru51-saving-") && name.find(".ru51-tmp-") == std::string::npos;
        })) << names.size();
    }
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// A reader's shared lock on the document: a save by a rename goes ahead
// (it keeps a reader out of nothing), a save in place waits for it, asking
// its caller while it does, and gives up when told, the document and
// everything beside it as they were. A writer's exclusive lock holds up
// both.
TEST(WriteInPlace, AnotherProgramsLockIsWaitedForAsTheCallerSays) {
    struct Case {
        const char* what;
        short held;
        bool in_place;
        bool saved;
    };
    const Case cases[] = {
        {"a reader's lock, a save by a rename", F_RDLCK, false, true},
        {"a reader's lock, a save in place", F_RDLCK, true, false},
        {"a writer's lock, a save by a rename", F_WRLCK, false, false},
        {"a writer's lock, a save in place", F_WRLCK, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string doc = dir.file("doc.wp");
        write_text(doc, "as loaded");
        const int holder = ::open(doc.c_str(), c.held == F_RDLCK ? O_RDONLY : O_WRONLY);
        ASSERT_GE(holder, 0);
        struct flock lock {};
        lock.l_type = c.held;
        ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
        ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path& path) {
            const bool own = path.filename().string().starts_with(".doc.wp.ru51-tmp-");
            return c.in_place && step == FileStep::CreateTemporary && own ? EACCES : 0;
        });
        int asked = 0;
        const LockWait wait = [&asked] { return ++asked < 3; };
        auto saved = save_with_backup(doc, view_of("the new text"), std::optional<ByteView>(view_of("as loaded")),
                                      nullptr, nullptr, wait);
        ::close(holder);
        EXPECT_EQ(saved.has_value(), c.saved) << (saved ? "" : saved.error().message);
        if (c.saved) {
            EXPECT_EQ(asked, 0);
            EXPECT_EQ(read_text(doc), "the new text");
            continue;
        }
        EXPECT_EQ(asked, 3);
        EXPECT_EQ(saved.error().message, std::string(kDocumentUnchanged) + ": " + doc + ": " + std::string(kHeldByAnotherText));
        EXPECT_EQ(read_text(doc), "as loaded");
        EXPECT_TRUE(folder_entries(dir.file(".doc.wp.ru51-backups")).empty());
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"doc.wp"});
    }
}

}  // namespace
}  // namespace vt
