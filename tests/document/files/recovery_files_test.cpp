/*
 * Checks how a document's recovery snapshots are named and found again. recovery_path builds a
 * name from a dot, the document's name, a marker and a stamp of time and process; the listing
 * functions look in the same folder for names with that beginning and put the newest first.
 * scan_recovery_files also gives the files it refused with a reason, where list_recovery_files
 * gives only the offered ones. The tests plant files in a temporary folder and date them with
 * set_mtime, since the order and the refusal of future files depend on the modification time. The
 * documents themselves are mostly never created: their path is enough.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "document/files/recovery_files.hpp"
#include "file_tree.hpp"

namespace vt {
namespace {

using test::write_text;

// Sets access and modification time alike. The flag 0 makes utimensat follow a symbolic link, so a
// link's target would be dated, not the link. A failed ASSERT_EQ leaves only this helper; the
// calling test goes on with the file's old date.
void set_mtime(const std::string& path, long seconds, long nanos = 0) {
    timespec times[2] = {{seconds, nanos}, {seconds, nanos}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(RecoveryFiles, PathIsBesideTheDocumentWithAStamp) {
    // A document without a folder in its path, or no document at all, gives a path that starts
    // with "./", so the result always names its folder.
    const std::pair<std::optional<std::filesystem::path>, std::string> cases[] = {
        {std::nullopt, "./.UNTITLED.WP.ru51-recovery-"},
        {std::filesystem::path("/home/u/Report.wp"), "/home/u/.Report.wp.ru51-recovery-"},
        {std::filesystem::path("Report.wp"), "./.Report.wp.ru51-recovery-"},
    };
    for (const auto& [document, prefix] : cases) {
        // The stamp differs on each run, so the path is checked by its two ends and the form
        // between them: at least ten digits, a dash and this process's id.
        std::string path = recovery_path(document).string();
        EXPECT_TRUE(test::is_stamped(path, prefix, ".wp")) << path;
    }
}

// Latin-1 names that read alike once their bytes are replaced (as in old
// archives of WP files) keep their snapshots apart.
TEST(RecoveryFiles, NamesThatAreNotUtf8KeepTheirOwnSnapshots) {
    test::TempDir dir;
    // The bytes fc and f6 are each invalid as UTF-8 here. Replacing them would turn both names
    // into the same text, and one document would then be offered the other's snapshot.
    const std::string mueller = dir.file("M\xfcller.wp");
    const std::string moeller = dir.file("M\xf6ller.wp");
    const std::string mueller_snapshot = recovery_path(std::filesystem::path(mueller)).string();
    const std::string moeller_snapshot = recovery_path(std::filesystem::path(moeller)).string();
    // Only the part before the marker is compared: the stamps may differ by themselves, which
    // would hide two equal names.
    EXPECT_NE(mueller_snapshot.substr(0, mueller_snapshot.find(".ru51-recovery-")),
              moeller_snapshot.substr(0, moeller_snapshot.find(".ru51-recovery-")));
    // The name stays readable up to the byte that is not UTF-8: "M" is kept and "~" follows it.
    EXPECT_TRUE(mueller_snapshot.starts_with(dir.file(".M~"))) << mueller_snapshot;
    write_text(mueller_snapshot, "Mueller's text");
    auto for_moeller = list_recovery_files(std::filesystem::path(moeller));
    ASSERT_TRUE(for_moeller.has_value());
    EXPECT_TRUE(for_moeller->empty());
    auto for_mueller = list_recovery_files(std::filesystem::path(mueller));
    ASSERT_TRUE(for_mueller.has_value());
    EXPECT_EQ(*for_mueller, std::vector<std::filesystem::path>{mueller_snapshot});
    // A snapshot under the replaced name (as earlier versions wrote them)
    // belongs to neither.
    write_text(dir.file(".M\xef\xbf\xbdller.wp.ru51-recovery-1-1.wp"), "shared");
    EXPECT_TRUE(list_recovery_files(std::filesystem::path(moeller))->empty());
}

// Anyone who may write the folder can put a file there under a snapshot's
// name: only the user's own regular file with no other name, not dated
// after now and not reached through a symbolic link, is offered; any other
// is refused, and the listing says why.
TEST(RecoveryFiles, OnlyTheUsersOwnSnapshotsFromThePastAreOffered) {
    // Root is needed twice: chown to user 2101 takes it, and the cases with owner 0 count as the
    // user's own only when the effective user is 0.
    ASSERT_EQ(::geteuid(), 0u) << "files of another user are made as root";
    enum class Planted { File, SymbolicLink, HardLink };
    struct Case {
        const char* what;
        uid_t file_owner;
        Planted planted;
        long seconds_from_now;
        const char* refused;  // null: offered
    };
    // Each refused case departs from the first in one respect only, so the reason reported can
    // come from nothing else. The future date is 3600 * 24 * 365 * 4 = 126144000 seconds ahead,
    // about four years, far beyond any clock difference.
    const Case cases[] = {
        {"the user's own", 0, Planted::File, -60, nullptr},
        {"another user's", 2101, Planted::File, -60, "another user's file"},
        {"dated in the future", 0, Planted::File, 3600L * 24 * 365 * 4, "dated in the future"},
        {"a symbolic link to the user's own file", 0, Planted::SymbolicLink, -60, "a symbolic link"},
        {"a second name of the user's own file", 0, Planted::HardLink, -60, "a file with other names (hard links)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string doc = dir.file("doc.wp");
        const std::string snapshot = dir.file(".doc.wp.ru51-recovery-1-1.wp");
        // For the link cases the real file is "elsewhere", and the snapshot's name is made
        // afterwards as a link to it.
        const std::string file = c.planted == Planted::File ? snapshot : dir.file("elsewhere");
        write_text(file, "planted");
        ASSERT_EQ(::chown(file.c_str(), c.file_owner, 0), 0);
        // Dated before any link is made, while the path still names a plain file. The links thus
        // lead to a file that would be offered under a snapshot's name of its own.
        set_mtime(file, ::time(nullptr) + c.seconds_from_now);
        if (c.planted == Planted::SymbolicLink) std::filesystem::create_symlink(file, snapshot);
        if (c.planted == Planted::HardLink) std::filesystem::create_hard_link(file, snapshot);
        auto listed = scan_recovery_files(std::filesystem::path(doc));
        ASSERT_TRUE(listed.has_value());
        if (!c.refused) {
            EXPECT_EQ(listed->offered, std::vector<std::filesystem::path>{snapshot});
            EXPECT_TRUE(listed->refused.empty());
        } else {
            EXPECT_TRUE(listed->offered.empty());
            EXPECT_EQ(listed->refused, (std::vector<RefusedFile>{{snapshot, c.refused}}));
        }
    }
}

TEST(RecoveryFiles, ListsTheDocumentsSnapshotsNewestFirst) {
    test::TempDir dir;
    std::string doc = dir.file("doc.wp");
    std::string prefix = dir.file(".doc.wp.ru51-recovery-");
    write_text(prefix + "a.wp", "a");
    set_mtime(prefix + "a.wp", 1000);
    write_text(prefix + "b.wp", "b");
    set_mtime(prefix + "b.wp", 3000);
    write_text(prefix + "c.wp", "c");
    // Same second as d.wp but one nanosecond later (5 against 4), so c.wp comes before d.wp only
    // if the nanoseconds are compared too. The full order is 3000, 2000+5, 2000+4, 1000.
    set_mtime(prefix + "c.wp", 2000, 5);
    write_text(prefix + "d.wp", "d");
    set_mtime(prefix + "d.wp", 2000, 4);
    // Refused: a link to a regular file, a folder or a dangling link with
    // the prefix. Not looked at: another document's snapshot, a name
    // without the prefix.
    write_text(dir.file("target"), "t");
    // Newer than every snapshot here: if the link were followed, it would head the list.
    set_mtime(dir.file("target"), 4000);
    std::filesystem::create_symlink("target", prefix + "link.wp");
    std::filesystem::create_directory(prefix + "folder.wp");
    std::filesystem::create_symlink("missing", prefix + "dangling.wp");
    write_text(dir.file(".other.wp.ru51-recovery-1-1.wp"), "o");
    // Near misses: this name lacks the leading dot, and the next one has "recover-" for
    // "recovery-".
    write_text(dir.file("doc.wp.ru51-recovery-1-1.wp"), "o");
    write_text(dir.file(".doc.wp.ru51-recover-1-1.wp"), "o");

    auto listed = scan_recovery_files(std::filesystem::path(doc));
    ASSERT_TRUE(listed.has_value()) << listed.error().message;
    std::vector<std::filesystem::path> expected = {prefix + "b.wp", prefix + "c.wp", prefix + "d.wp", prefix + "a.wp"};
    EXPECT_EQ(listed->offered, expected);
    std::vector<std::string> refused;
    for (const RefusedFile& file : listed->refused)
        refused.push_back(file.path.filename().string() + ": " + file.reason);
    // The test does not hold the scan to an order of refused files, so they are sorted before
    // comparing.
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(refused, (std::vector<std::string>{".doc.wp.ru51-recovery-dangling.wp: a symbolic link",
                                                 ".doc.wp.ru51-recovery-folder.wp: not a regular file",
                                                 ".doc.wp.ru51-recovery-link.wp: a symbolic link"}));
}

TEST(RecoveryFiles, EqualTimesComeInReverseListingOrder) {
    test::TempDir dir;
    std::string prefix = dir.file(".doc.wp.ru51-recovery-");
    // These names end in a bare digit without ".wp": the beginning of the name alone makes a file
    // a snapshot. The equal dates leave only the folder's own order to decide.
    for (int i = 0; i < 8; ++i) {
        write_text(prefix + std::to_string(i), "x");
        set_mtime(prefix + std::to_string(i), 5000);
    }
    // Read with readdir directly, because test::folder_entries sorts the names and would lose the
    // order being tested. The folder must not change between this reading and the listing below.
    std::vector<std::filesystem::path> listing_order;
    DIR* d = ::opendir(dir.path().c_str());
    ASSERT_NE(d, nullptr);
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") listing_order.push_back(dir.file(name));
    }
    ::closedir(d);

    auto listed = list_recovery_files(std::filesystem::path(dir.file("doc.wp")));
    ASSERT_TRUE(listed.has_value());
    std::vector<std::filesystem::path> reversed(listing_order.rbegin(), listing_order.rend());
    EXPECT_EQ(*listed, reversed);
}

TEST(RecoveryFiles, UntitledDocumentLooksInTheWorkingFolder) {
    test::TempDir dir;
    // Declared after dir, so it is destroyed first and the process has left the temporary folder
    // before dir goes.
    test::ScopedWorkingFolder here(dir.path());
    write_text(".UNTITLED.WP.ru51-recovery-1-77.wp", "old");
    set_mtime(".UNTITLED.WP.ru51-recovery-1-77.wp", 100);
    write_text(".UNTITLED.WP.ru51-recovery-2-77.wp", "new");
    set_mtime(".UNTITLED.WP.ru51-recovery-2-77.wp", 200);
    std::filesystem::create_directory(".UNTITLED.WP.ru51-recovery-3-77.wp");

    auto listed = list_recovery_files(std::nullopt);
    ASSERT_TRUE(listed.has_value());
    // The "./" matters: paths are compared element by element, so "./x" and "x" are not equal.
    std::vector<std::filesystem::path> expected = {"./.UNTITLED.WP.ru51-recovery-2-77.wp",
                                                   "./.UNTITLED.WP.ru51-recovery-1-77.wp"};
    EXPECT_EQ(*listed, expected);

    // recovery_path names a file that the listing then finds first.
    std::filesystem::path fresh = recovery_path(std::nullopt);
    // Gets the present time as its date, far later than the 100 and 200 seconds set above, so it
    // must come first.
    write_text(fresh.string(), "now");
    auto again = list_recovery_files(std::nullopt);
    ASSERT_TRUE(again.has_value());
    // The two old snapshots and the fresh one; the folder with a snapshot's name is still left
    // out.
    ASSERT_EQ(again->size(), 3u);
    EXPECT_EQ(again->front(), fresh);
}

// A folder that cannot be read must not look like one without snapshots, so the caller gets the
// system's error: ENOENT for a missing folder, ENOTDIR where a regular file stands in the folder's
// place.
TEST(RecoveryFiles, FolderThatCannotBeListedIsAnError) {
    test::TempDir dir;
    auto missing = list_recovery_files(std::filesystem::path(dir.file("gone/doc.wp")));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), IoError::from_errno(ENOENT));
    write_text(dir.file("file"), "x");
    auto not_folder = list_recovery_files(std::filesystem::path(dir.file("file/doc.wp")));
    ASSERT_FALSE(not_folder.has_value());
    EXPECT_EQ(not_folder.error(), IoError::from_errno(ENOTDIR));
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// The part of a snapshot's name before its stamp.
std::string snapshot_prefix(const std::filesystem::path& snapshot) {
    const std::string name = snapshot.filename().string();
    // Searches from the end, so a document whose own name contains the marker is still cut at the
    // last one. The 15 added below is the marker's length, which keeps it in the prefix; a name
    // without the marker comes back whole.
    const std::size_t at = name.rfind(".ru51-recovery-");
    return at == std::string::npos ? name : name.substr(0, at + 15);
}

TEST(RecoveryFiles, LongNamesKeepSnapshotsWithinTheNameLimit) {
    // A name of up to 209 bytes keeps its whole form; a longer one is cut
    // and carries a hash of the whole name. The longest stamp (a 7-digit
    // process id) always fits, and two names with a long common beginning
    // never list each other's snapshots.
    struct Case {
        std::size_t length;
        char last;
        bool whole_name;
    };
    // At 209 bytes the parts fill the limit exactly: dot 1, name 209, marker 15, stamp 27 and
    // ".wp" 3 make 255. At 210 they would make 256. The last two names share their first 254 bytes
    // and differ only in the final one.
    const Case cases[] = {{209, 'a', true}, {210, 'a', false}, {242, 'a', false}, {255, 'a', false}, {255, 'b', false}};
    test::TempDir dir;
    std::vector<std::string> snapshots;
    for (const Case& c : cases) {
        const std::string name = std::string(c.length - 1, 'n') + c.last;
        SCOPED_TRACE(name.size());
        const std::filesystem::path doc = dir.file(name);
        const std::string prefix = snapshot_prefix(recovery_path(doc));
        if (c.whole_name) {
            EXPECT_EQ(prefix, "." + name + ".ru51-recovery-");
        } else {
            // 255 less the longest stamp (19 digits, a dash, 7 digits) and ".wp" leaves 225 bytes.
            EXPECT_EQ(prefix.size(), 255u - 27 - 3);
            // Index 225 - 15 - 17 = 193, which leaves 16 characters between the "~" and the
            // marker.
            EXPECT_EQ(prefix[prefix.size() - 15 - 17], '~');
        }
        // Built with the longest stamp rather than taken from recovery_path, whose process id may
        // be shorter. The file name is then 255 bytes in each case, and writing it shows that it
        // fits.
        const std::string snapshot = dir.file(prefix + "9999999999999999999-4194304.wp");
        write_text(snapshot, name);
        snapshots.push_back(snapshot);
    }
    // A second loop, so that all five snapshots are in the folder and each listing has four others
    // to leave out.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = std::string(cases[i].length - 1, 'n') + cases[i].last;
        auto listed = list_recovery_files(std::filesystem::path(dir.file(name)));
        ASSERT_TRUE(listed.has_value()) << listed.error().message;
        EXPECT_EQ(*listed, std::vector<std::filesystem::path>{snapshots[i]}) << name.size();
    }
}

TEST(RecoveryFiles, ShortenedNameStillFindsASnapshotUnderTheWholeName) {
    // A name between 210 and 212 bytes gave a whole-name snapshot to a run
    // with a short process id; it is still offered.
    test::TempDir dir;
    const std::string name(211, 'w');
    // This name takes 1 + 211 + 15 + 22 + 3 = 252 bytes and fits, while a 7-digit process id would
    // need 257. The listing therefore has to look for the whole name as well as the shortened one.
    const std::string old = dir.file("." + name + ".ru51-recovery-1700000000000000000-42.wp");
    write_text(old, "old run");
    auto listed = list_recovery_files(std::filesystem::path(dir.file(name)));
    ASSERT_TRUE(listed.has_value()) << listed.error().message;
    EXPECT_EQ(*listed, std::vector<std::filesystem::path>{old});
}

}  // namespace
}  // namespace vt
