/*
 * Runs the atomic file writers against real files in a fresh temporary folder and checks what is
 * left on disk: contents, permission bits, owner, inode and the folder listing. A write builds a
 * temporary file beside the target and renames it into place, so tests look at both the moment
 * before the rename and the state after it. ScopedFileStepHook is their way in: its callback gets
 * a step and a path, lets the step go on by returning 0, or makes it fail with the errno value it
 * returns. Folder listings are compared whole, so a leftover temporary file fails a test even when
 * the target is right. Some tests change owners or make a device node and so need root.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>
#include <optional>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "base/utf8.hpp"
#include "document/files/atomic_write.hpp"
#include "document/files/file_step_hook.hpp"
#include "file_tree.hpp"

namespace vt {
namespace {

using test::folder_entries;
using test::read_text;
using test::view_of;
using test::write_text;

// The mask 07777 drops the file type and keeps the nine permission bits together with set-user-ID,
// set-group-ID and sticky, so the result compares directly with an octal mode such as 0640.
unsigned mode_of(const std::string& path) {
    struct stat status;
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Tells replacement from writing in place: a rename puts another inode behind the name, while
// writing into the old file keeps its number. The old file still exists while its successor is
// created, so the number cannot be reused in between.
ino_t inode_of(const std::string& path) {
    struct stat status;
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

TEST(AtomicWrite, NewFileGoesThroughHiddenTemporaryBesideIt) {
    test::TempDir dir;
    // The target is given as a bare name, so the working folder must be the test's own. It also
    // lets the test see that a path without a folder part gets its temporary file in "./".
    test::ScopedWorkingFolder here(dir.path());
    std::filesystem::path seen_temporary;
    unsigned temporary_mode = 0;
    std::vector<std::string> entries_before_rename;
    // The hook runs before the step it announces. At Rename the temporary file is therefore
    // complete but still has its own name, the one moment when its path and mode can be recorded.
    ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path& path) {
        if (step == FileStep::Rename) {
            seen_temporary = path;
            temporary_mode = mode_of(path.string());
            entries_before_rename = folder_entries(".");
        }
        return 0;
    });

    ASSERT_TRUE(write_atomically("out.tex", view_of("hello")).has_value());

    std::string temporary = seen_temporary.string();
    EXPECT_TRUE(test::is_writer_stamped(temporary, "./.out.tex.ru51-tmp-")) << temporary;
    // The mode is already 0600 before the file gets its final name, so other users cannot read the
    // contents at that point.
    EXPECT_EQ(temporary_mode, 0600u);
    // The temporary is the only entry: out.tex does not exist until the rename.
    EXPECT_EQ(entries_before_rename, std::vector<std::string>{seen_temporary.filename().string()});

    EXPECT_EQ(folder_entries("."), std::vector<std::string>{"out.tex"});
    EXPECT_EQ(read_text("out.tex"), "hello");
    // With no old file to take a mode from, the new one keeps the 0600 of its temporary.
    EXPECT_EQ(mode_of("out.tex"), 0600u);
}

TEST(AtomicWrite, LongNamesKeepTheTemporaryWithinTheNameLimit) {
    // Names up to the limit save, new and replaced; the temporary name keeps
    // the dot, a shortened name (never a cut character) and the stamp.
    test::TempDir dir;
    const std::string two_byte = "\u00e9";
    // Three of the four names are exactly 255 bytes, so adding a dot and a stamp forces
    // shortening. The third ends in a byte that is not valid UTF-8. In the last, "d" moves the
    // two-byte characters to odd offsets (1 + 127 * 2 = 255), so keeping an even number of bytes
    // would split one.
    const std::string names[] = {std::string(220, 'a'), std::string(255, 'b'), std::string(254, 'c') + "\xff",
                                 "d" + [&] {
                                     std::string s;
                                     for (int i = 0; i < 127; ++i) s += two_byte;
                                     return s;
                                 }()};
    for (const std::string& name : names) {
        std::vector<std::string> temporaries;
        // The new-file write announces Rename as well, so the two writes below record two
        // temporary names.
        ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path& path) {
            if (step == FileStep::Rename) temporaries.push_back(path.filename().string());
            return 0;
        });
        ASSERT_TRUE(write_atomically_new(dir.file(name), view_of("one")).has_value()) << name.size();
        ASSERT_TRUE(write_atomically(dir.file(name), view_of("two")).has_value()) << name.size();
        EXPECT_EQ(read_text(dir.file(name)), "two");
        ASSERT_EQ(temporaries.size(), 2u);
        // The same target written twice gets two different temporary names.
        EXPECT_NE(temporaries[0], temporaries[1]);
        for (const std::string& temporary : temporaries) {
            EXPECT_LE(temporary.size(), 255u);
            // This holds for the name ending in 0xFF too: its bad byte must not reach the
            // temporary name.
            EXPECT_TRUE(is_valid_utf8(temporary)) << temporary;
            const std::size_t stamp_at = temporary.find(".ru51-tmp-");
            ASSERT_NE(stamp_at, std::string::npos);
            EXPECT_EQ(temporary[0], '.');
            // The name's readable beginning, then for a name that had to be
            // shortened "~" and a hash of the whole.
            std::string stem = temporary.substr(1, stamp_at - 1);
            // The 17 bytes are "~" and 16 characters of hash. A stem of 100 bytes with "~" at
            // index 83 is cut to its first 83, which must then begin the real name. A stem without
            // the mark there is compared whole.
            if (stem.size() > 17 && stem[stem.size() - 17] == '~') stem.resize(stem.size() - 17);
            EXPECT_TRUE(name.starts_with(stem)) << temporary;
        }
    }
    // One file for each name, so no temporary outlived its write.
    EXPECT_EQ(folder_entries(dir.path()).size(), std::size(names));
}

TEST(AtomicWrite, ReplacementTakesTheTargetsPermissionBits) {
    test::TempDir dir;
    // 0444 is included because a read-only target can still be replaced: the rename changes the
    // folder and does not open the old file for writing.
    for (unsigned mode : {0644u, 0751u, 0600u, 0444u}) {
        std::string target = dir.file("doc.wp");
        write_text(target, "old contents");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        ino_t before = inode_of(target);

        ASSERT_TRUE(write_atomically(target, view_of("new")).has_value());

        EXPECT_EQ(read_text(target), "new");
        EXPECT_EQ(mode_of(target), mode);
        // A new file took the old one's place; nothing was written in place.
        EXPECT_NE(inode_of(target), before);
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"doc.wp"});
        ::unlink(target.c_str());
    }
}

TEST(AtomicWrite, EmptyContentsAndLargeContents) {
    test::TempDir dir;
    ASSERT_TRUE(write_atomically(dir.file("empty"), ByteView{}).has_value());
    EXPECT_EQ(read_text(dir.file("empty")), "");
    std::string big(3 << 20, 'x');
    // Marks the text every 4097 bytes with the low byte of the offset: 4097 gives 1, 8194 gives 2.
    // Since the marks differ from their neighbours, a lost, repeated or swapped piece shows in the
    // comparison, which a run of equal letters could hide.
    for (std::size_t i = 0; i < big.size(); i += 4097) big[i] = static_cast<char>(i);
    ASSERT_TRUE(write_atomically(dir.file("big"), view_of(big)).has_value());
    EXPECT_EQ(read_text(dir.file("big")), big);
}

TEST(AtomicWrite, StretchesAreWrittenOneAfterAnother) {
    test::TempDir dir;
    const std::string head = "head ";
    const std::string big(1 << 20, 'y');
    const std::string tail = " tail";
    // The empty stretch in the middle must add nothing and must not end the write early.
    const ByteView stretches[] = {view_of(head), ByteView{}, view_of(big), view_of(tail)};
    ASSERT_TRUE(write_atomically(dir.file("joined"), stretches).has_value());
    EXPECT_EQ(read_text(dir.file("joined")), "head " + big + " tail");
    // A list with no stretches is valid input and still creates the file, with no contents.
    ASSERT_TRUE(write_atomically(dir.file("none"), std::span<const ByteView>{}).has_value());
    EXPECT_EQ(read_text(dir.file("none")), "");
}

TEST(AtomicWrite, APreparedReplacementWaitsForItsMove) {
    test::TempDir dir;
    const std::string target = dir.file("doc.wp");
    write_text(target, "old");
    // 0640 differs from the 0600 of a fresh temporary, so the mode check after the move shows that
    // the bits came from the target.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const ino_t before = inode_of(target);
    {
        // Written and synced beside the target, which stays as it was;
        // dropped, nothing of it is left.
        auto dropped = prepare_replacement(target, view_of("never"));
        ASSERT_TRUE(dropped.has_value()) << dropped.error().message;
        // Two entries are the target and the waiting temporary file. The end of this scope
        // destroys the prepared replacement, and that removes the temporary.
        EXPECT_EQ(folder_entries(dir.path()).size(), 2u);
        EXPECT_EQ(read_text(target), "old");
    }
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"doc.wp"});
    // The same inode shows that the target was not even rewritten with equal contents.
    EXPECT_EQ(inode_of(target), before);

    auto prepared = prepare_replacement(target, view_of("new"));
    ASSERT_TRUE(prepared.has_value()) << prepared.error().message;
    ASSERT_TRUE(prepared->move_into_place().has_value());
    EXPECT_EQ(read_text(target), "new");
    EXPECT_EQ(mode_of(target), 0640u);
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"doc.wp"});
    // Once only.
    EXPECT_FALSE(prepared->move_into_place().has_value());
    // The refused second move leaves the result of the first one in place.
    EXPECT_EQ(read_text(target), "new");
}

TEST(AtomicWrite, AFileWrittenPastTheCacheReadsBackWhole) {
    // Sizes about the smallest written past the cache and about its chunk,
    // in stretches that do not fall on its boundaries.
    test::TempDir dir;
    const std::size_t mib = std::size_t{1} << 20;
    for (std::size_t size : {std::size_t{0}, std::size_t{5000}, 4 * mib - 1, 4 * mib, 4 * mib + 1,
                             9 * mib + 4096, 9 * mib + 4097}) {
        SCOPED_TRACE(size);
        std::string text(size, 'u');
        // Sparse letters make the position of the data visible: offset 4099 gets 'r', since 4099 %
        // 26 is 17, and 8198 gets 'i'.
        for (std::size_t i = 0; i < size; i += 4099) text[i] = static_cast<char>('a' + i % 26);
        const ByteView all = view_of(text);
        // The cut is at most 3 MiB + 7 bytes, an odd offset. For 4 MiB that leaves 1,048,569 bytes
        // for the last stretch; for sizes 0 and 5000 the cut is the whole text and the last
        // stretch is empty.
        const std::size_t cut = std::min<std::size_t>(size, 3 * mib + 7);
        const ByteView stretches[] = {all.first(cut), ByteView{}, all.subspan(cut)};
        const std::string target = dir.file("backup.wp");
        ASSERT_TRUE(write_atomically_uncached(target, stretches).has_value());
        // Comparing whole strings checks the length too, so bytes added to fill up a last block
        // would fail here.
        EXPECT_EQ(read_text(target), text);
        EXPECT_EQ(mode_of(target), 0600u);
        // The folder is shared by all rounds, so the first one creates backup.wp and the later
        // ones replace it.
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"backup.wp"});
    }
}

TEST(AtomicWrite, PathWithoutFileNameIsRefused) {
    test::TempDir dir;
    test::ScopedWorkingFolder here(dir.path());
    // No folder "sub" exists, yet its paths get the same error as the others and not one about a
    // missing folder: the name is judged before the file system is used.
    for (std::string path : {"/", "", "..", "sub/..", "sub/", ".", "sub/."}) {
        auto result = write_atomically(path, view_of("x"));
        ASSERT_FALSE(result.has_value()) << path;
        EXPECT_EQ(result.error(), IoError::other("output needs a filename")) << path;
    }
    EXPECT_TRUE(folder_entries(".").empty());
}

struct Fault {
    FileStep step;
    bool replaces;  // the target has been replaced when this step fails
};

// Only SyncFolder comes after the rename. A failure there is still reported as an error, although
// the new contents already stand under the target's name.
const Fault kWriteFaults[] = {
    {FileStep::CreateTemporary, false}, {FileStep::CopyPermissions, false}, {FileStep::WriteData, false},
    {FileStep::SyncData, false},        {FileStep::CloseFile, false},       {FileStep::Rename, false},
    {FileStep::SyncFolder, true},
};

TEST(AtomicWrite, EveryFailedStepLeavesNoTemporaryAndAWholeTarget) {
    for (const Fault& fault : kWriteFaults) {
        for (bool target_exists : {true, false}) {
            SCOPED_TRACE(std::string(file_step_name(fault.step)) + (target_exists ? ", replacing" : ", new"));
            test::TempDir dir;
            std::string target = dir.file("doc.wp");
            if (target_exists) write_text(target, "old contents");
            bool reached = false;
            // Fails just the chosen step and notes that it was reached, so that a step the write
            // does not take is not mistaken for a failure that was ignored.
            ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path&) {
                if (step != fault.step) return 0;
                reached = true;
                return EIO;
            });

            auto result = write_atomically(target, view_of("new contents"));

            if (!reached) {
                // Permissions are copied only from an existing target.
                EXPECT_EQ(fault.step, FileStep::CopyPermissions);
                EXPECT_TRUE(result.has_value());
                continue;
            }
            ASSERT_FALSE(result.has_value());
            // The errno value from the hook comes back unchanged, not replaced by an error from
            // the cleanup.
            EXPECT_EQ(result.error(), IoError::from_errno(EIO));
            // The name exists afterwards if it did before or if the rename had happened. A new
            // file with a failing SyncFolder is thus present with "new contents", while one with a
            // failing WriteData leaves an empty folder.
            bool present = target_exists || fault.replaces;
            EXPECT_EQ(folder_entries(dir.path()),
                      present ? std::vector<std::string>{"doc.wp"} : std::vector<std::string>{});
            if (present) {
                EXPECT_EQ(read_text(target), fault.replaces ? "new contents" : "old contents");
            }
        }
    }
}

// A write meant for a free name never replaces a file that took the name
// meanwhile; the temporary file goes.
// A file system with neither renameat2's no-replace flag nor hard links
// (FUSE exFAT answers EINVAL and EPERM): a new file is still written, and an
// existing one is still never replaced.
TEST(AtomicWrite, NewFilesWithoutExclusiveRenameOrLinks) {
    test::TempDir dir;
    // Turns down both exclusive ways of taking a name, so the write has to get by without them.
    // Other steps go on as usual.
    ScopedFileStepHook hook([](FileStep step, const std::filesystem::path&) {
        if (step == FileStep::RenameNoReplace) return EINVAL;
        if (step == FileStep::LinkNoReplace) return EPERM;
        return 0;
    });
    ASSERT_TRUE(write_atomically_new(dir.file("fresh.wp"), view_of("new")).has_value());
    EXPECT_EQ(read_text(dir.file("fresh.wp")), "new");
    write_text(dir.file("taken.wp"), "theirs");
    auto refused = write_atomically_new(dir.file("taken.wp"), view_of("mine"));
    ASSERT_FALSE(refused.has_value());
    // Without exclusive operations a taken name still gives the same error kind as with them, so
    // callers need not tell the two cases apart.
    EXPECT_EQ(refused.error().kind, IoErrorKind::AlreadyExists);
    EXPECT_EQ(read_text(dir.file("taken.wp")), "theirs");
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"fresh.wp", "taken.wp"}));
}

// Replacing a file of another owner and group (as root may): the new file
// is theirs, with every permission bit the old one had.
TEST(AtomicWrite, AReplacementKeepsTheTargetsOwnerAndGroup) {
    // Giving a file to another user needs root, so under another account the test fails here with
    // this message instead of further down for an unclear reason.
    ASSERT_EQ(::geteuid(), 0u) << "a file of another user is made as root";
    for (const mode_t mode : {0644u, 04755u, 02755u}) {
        SCOPED_TRACE(mode);
        test::TempDir dir;
        const std::string target = dir.file("doc.wp");
        write_text(target, "old");
        // The owner is changed before the mode, because on Linux chown clears the set-user-ID and
        // set-group-ID bits of an executable file. The other order would lose the bits that 04755
        // and 02755 are here to test.
        ASSERT_EQ(::chown(target.c_str(), 2101, 2200), 0);
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(write_atomically(target, view_of("new")).has_value());
        struct stat status {};
        ASSERT_EQ(::stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 2101u);
        EXPECT_EQ(status.st_gid, 2200u);
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(read_text(target), "new");
    }
}

// The same promise as in the test without exclusive rename or links, here with no hook, so by the
// way the file system itself offers.
TEST(AtomicWrite, NewFileNeverReplacesOne) {
    test::TempDir dir;
    ASSERT_TRUE(write_atomically_new(dir.file("fresh.wp"), view_of("new")).has_value());
    EXPECT_EQ(read_text(dir.file("fresh.wp")), "new");

    write_text(dir.file("taken.wp"), "theirs");
    auto refused = write_atomically_new(dir.file("taken.wp"), view_of("mine"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, IoErrorKind::AlreadyExists);
    EXPECT_EQ(read_text(dir.file("taken.wp")), "theirs");
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"fresh.wp", "taken.wp"}));
}

TEST(AtomicWrite, RealFailuresCleanUpToo) {
    // Failures that need no permission bits, so that they happen as root.
    test::TempDir dir;

    // The folder holds a regular file, which a later path uses as if it were a folder.
    std::string folder_target = dir.file("taken");
    std::filesystem::create_directory(folder_target);
    write_text(folder_target + "/inside", "keep");

    // A missing folder: nothing can be created.
    auto missing = write_atomically(dir.file("no/such/doc.wp"), view_of("x"));
    ASSERT_FALSE(missing.has_value());
    // Missing parent folders are reported, not created.
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);

    // A file where a folder should be.
    auto not_folder = write_atomically(dir.file("taken/inside/doc.wp"), view_of("x"));
    ASSERT_FALSE(not_folder.has_value());
    EXPECT_EQ(not_folder.error(), IoError::from_errno(ENOTDIR));
    EXPECT_EQ(read_text(folder_target + "/inside"), "keep");
}

TEST(AtomicWrite, OnlyARegularFileIsReplaced) {
    // A folder, a FIFO, a device node and a link to a device are refused by
    // name before anything is created; a new file refuses any existing name.
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    write_text(dir.file("folder/inside"), "keep");
    // Opening a FIFO for writing can block until a reader comes, so the refusal has to come from
    // looking at the name's type, not from trying to open it.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // Character device 1, 3 is the null device on Linux. Making a node needs root or the matching
    // capability.
    ASSERT_EQ(::mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    std::filesystem::create_symlink("/dev/null", dir.file("null-link"));
    const std::vector<std::string> before = folder_entries(dir.path());
    // "null-link" shows that a link is judged by what it leads to: this one is refused, while a
    // link to a regular file may be replaced.
    for (const char* name : {"folder", "fifo", "null", "null-link"}) {
        auto replaced = write_atomically(dir.file(name), view_of("x"));
        ASSERT_FALSE(replaced.has_value()) << name;
        EXPECT_EQ(replaced.error().kind, IoErrorKind::NotRegularFile) << name;
        EXPECT_EQ(replaced.error().message, dir.file(name) + ": not a regular file");
        auto created = write_atomically_new(dir.file(name), view_of("x"));
        ASSERT_FALSE(created.has_value()) << name;
        // For a new file the type does not matter. The name is taken, so the error is EEXIST and
        // not NotRegularFile.
        EXPECT_EQ(created.error(), IoError::from_errno(EEXIST)) << name;
    }
    // The listing was taken after the setup, so an equal one means that none of the eight refused
    // writes added or removed a name.
    EXPECT_EQ(folder_entries(dir.path()), before);
    EXPECT_EQ(read_text(dir.file("folder/inside")), "keep");
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo")));
    EXPECT_TRUE(std::filesystem::is_character_file(dir.file("null")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("null-link")));
}

TEST(AtomicWrite, ReplacingALinkReplacesTheLinkItself) {
    // Links are resolved by the document save; a plain atomic write puts a
    // file where the link was and leaves the linked file alone.
    test::TempDir dir;
    write_text(dir.file("real"), "real");
    // The link text is relative and resolves from the link's own folder, so it leads to the "real"
    // file written above.
    std::filesystem::create_symlink("real", dir.file("link"));
    ASSERT_TRUE(write_atomically(dir.file("link"), view_of("new")).has_value());
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("link")));
    EXPECT_EQ(read_text(dir.file("link")), "new");
    EXPECT_EQ(read_text(dir.file("real")), "real");
}

TEST(AtomicWrite, AYieldingWriteGivesWayOnceStopped) {
    // The flag set before the write, between its data and its sync (seen
    // at the rename, under the lock), or never.
    struct Case {
        const char* name;
        std::optional<FileStep> stop_at;
        bool started_stopped;
        bool written;
    };
    const std::vector<Case> cases{
        {"never stopped: written", std::nullopt, false, true},
        {"stopped before: nothing written", std::nullopt, true, false},
        {"stopped while its data is written", FileStep::WriteData, false, false},
        {"stopped before its sync", FileStep::SyncData, false, false},
    };
    // Each round starts from a target reading "older", so a write that gave way can be told from
    // one that replaced the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string target = dir.file("snapshot.wp");
        write_text(target, "older");
        std::mutex lock;
        bool stopped = c.started_stopped;
        // The hook takes the lock itself, so the write must not hold it when it announces
        // WriteData or SyncData; locking a std::mutex twice in one thread is not allowed.
        ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path&) {
            // An empty optional equals no step, so the two rows without a stop step leave the flag
            // as it started.
            if (c.stop_at == step) {
                std::lock_guard guard(lock);
                stopped = true;
            }
            return 0;
        });
        const std::string head = "new ";
        const std::string text(std::size_t{9} << 20, 'n');
        const ByteView stretches[] = {view_of(head), view_of(text)};
        // The write has to see changes made to the flag after this line, and both objects are
        // declared earlier so that they outlive the write.
        const YieldingWrite yield{lock, stopped};
        const auto written = write_own_file(target, stretches, &yield);
        if (c.written) {
            ASSERT_TRUE(written.has_value()) << written.error().message;
            EXPECT_EQ(read_text(target), "new " + text);
        } else {
            ASSERT_FALSE(written.has_value());
            // Giving way is reported as ECANCELED, which lets a caller tell a stopped write from a
            // failed one.
            EXPECT_EQ(written.error(), IoError::from_errno(ECANCELED));
            EXPECT_EQ(read_text(target), "older");
        }
        // No temporary file is left either way.
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"snapshot.wp"});
    }
}

// A file of the program's own takes nothing over from a file another user
// put at its name: it is this user's, mode 0600.
TEST(AtomicWrite, AnOwnFileTakesNothingOverFromWhatIsAtItsName) {
    ASSERT_EQ(::geteuid(), 0u) << "another user's file is made as root";
    test::TempDir dir;
    const std::string target = dir.file(".doc.wp.ru51-recovery-1-1.wp");
    write_text(target, "planted");
    // Owner, group and mode are all set apart from what the new file should have, so anything
    // taken over from the old one shows in the checks below.
    ASSERT_EQ(::chown(target.c_str(), 2102, 2102), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    const std::string text = "unsaved text";
    const ByteView bytes[] = {view_of(text)};
    // No third argument is given, so this write has no flag to stop it. Unlike write_atomically,
    // which keeps the owner and mode of the file it replaces, write_own_file starts afresh.
    ASSERT_TRUE(write_own_file(target, bytes).has_value());
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // User 0 is expected because the test runs as root: the file belongs to whoever writes it.
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_gid, 0u);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(read_text(target), text);
}

}  // namespace
}  // namespace vt
