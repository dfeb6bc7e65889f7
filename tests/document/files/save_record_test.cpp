// What a save killed while writing over a document's own bytes leaves: the
// record of the save, found by the next open with the backup it names, and
// taken only as the user's own file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "document/files/companion_names.hpp"
#include "document/files/recovery_files.hpp"
#include "document/files/recovery_place.hpp"
#include "document/files/save_record.hpp"
#include "document/files/save_with_backup.hpp"
#include "file_tree.hpp"
#include "support/interrupted_save.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::folder_entries;

Bytes old_version() { return test::ascii(std::string(300'000, 'o')); }
Bytes new_version() { return test::ascii(std::string(200'000, 'n')); }

std::vector<std::string> records_in(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : folder_entries(folder)) {
        if (name.find(".ru51-saving-") != std::string::npos) found.push_back(name);
    }
    return found;
}

// Killed as the write began, and then as the write would have left the
// document had the kill come later: the record is found with its backup,
// and says the document changed unless it holds the backup's bytes or the
// new ones (killed before its first byte, or during the sync).
TEST(SaveRecord, AWriteKilledInPlaceLeavesARecordOfItsBackup) {
    struct Case {
        const char* what;
        std::size_t written;  // of the new bytes
        bool cut;             // the old tail cut off
        bool whole;
    };
    const Case cases[] = {
        {"before its first byte", 0, false, true},
        {"midway", 100'000, false, false},
        {"with every new byte written and the old tail not yet cut", 200'000, false, false},
        {"during the sync", 200'000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string doc = dir.file("doc.wp");
        test::write_file(doc, old_version());
        ASSERT_TRUE(test::kill_save_in_place(doc, old_version(), new_version()));
        if (c.written > 0) test::write_file(doc, test::part_written(old_version(), new_version(), c.written));
        if (c.cut) fs::resize_file(doc, c.written);

        const InterruptedSaves saves = find_interrupted_saves(doc);
        EXPECT_TRUE(saves.refused.empty());
        ASSERT_EQ(saves.found.size(), 1u);
        const InterruptedSave& save = saves.found[0];
        EXPECT_EQ(save.document, fs::weakly_canonical(doc));
        EXPECT_EQ(save.record.parent_path(), fs::path(dir.path()));
        EXPECT_TRUE(save.record.filename().string().starts_with(".doc.wp.ru51-saving-")) << save.record;
        EXPECT_EQ(test::read_file(save.backup.string()), old_version());
        EXPECT_EQ(save.document_whole, c.whole);

        // A save that writes the document whole clears the record.
        ASSERT_TRUE(save_with_backup(doc, ByteView(new_version()), ByteView(test::read_file(doc))));
        EXPECT_TRUE(find_interrupted_saves(doc).found.empty());
        EXPECT_TRUE(records_in(dir.path()).empty());
    }
}

// After the killed write, someone wrote the document whole: a copy over
// it (the same file), or a change dated well after the write's last step
// (a fix where the write stopped, saved in place). The record is past:
// never offered, and its removal takes its writer's notices with it.
TEST(SaveRecord, ADocumentWrittenSinceIsNoLongerTheWritesLeftover) {
    struct Case {
        const char* what;
        Bytes on_disk;
        long seconds_later;  // the document's date after the write's last step
        bool since;
    };
    Bytes fixed = test::part_written(old_version(), new_version(), 100'000);
    fixed[100'001] = 'F';
    const Case cases[] = {
        {"left as the write left it", test::part_written(old_version(), new_version(), 100'000), 0, false},
        {"a small file copied over it", test::ascii("a 106-byte letter"), 0, true},
        {"fixed where the write stopped a minute later", fixed, 60, true},
        {"fixed where the write stopped, dated within the margin", fixed, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string doc = dir.file("doc.wp");
        test::write_file(doc, old_version());
        ASSERT_TRUE(test::kill_save_in_place(doc, old_version(), new_version()));
        const auto record = records_in(dir.path());
        ASSERT_EQ(record.size(), 1u);
        struct stat written {};
        ASSERT_EQ(::stat(dir.file(record[0]).c_str(), &written), 0);
        // Written over the same file, as cp does.
        const int fd = ::open(doc.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, c.on_disk.data(), c.on_disk.size()), static_cast<ssize_t>(c.on_disk.size()));
        const timespec dated{written.st_mtim.tv_sec + c.seconds_later, written.st_mtim.tv_nsec};
        const timespec times[2] = {dated, dated};
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
        const InterruptedSaves saves = find_interrupted_saves(doc);
        ASSERT_EQ(saves.found.size(), 1u);
        const InterruptedSave& save = saves.found[0];
        EXPECT_FALSE(save.document_whole);
        EXPECT_EQ(save.written_since.has_value(), c.since);
        EXPECT_EQ(save.mixed(), !c.since);
        remove_past_record(save);
        EXPECT_TRUE(records_in(dir.path()).empty());
    }
}

// A record is read back only as the user's own file, of this very
// document, from a writer that has ended.
TEST(SaveRecord, OnlyTheUsersOwnRecordOfThisDocumentCounts) {
    ASSERT_EQ(::geteuid(), 0u) << "another user's file is made as root";
    struct Case {
        const char* what;
        const char* refused;  // the reason, or null when passed over without a word
    };
    const Case cases[] = {
        {"a second name", "a file with other names (hard links)"},
        {"another user's", "another user's file"},
        {"a symbolic link to it", "a symbolic link"},
        {"a record of another document", nullptr},
        {"a record of a writer still running", nullptr},
        {"a record of the file another took the place of", nullptr},
        {"a record naming a file that is no backup of the document", kNotThisDocumentsBackup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string doc = dir.file("doc.wp");
        const std::string other = dir.file("other.wp");
        test::write_file(doc, old_version());
        test::write_file(other, old_version());
        const std::string& killed = std::string_view(c.what) == "a record of another document" ? other : doc;
        ASSERT_TRUE(test::kill_save_in_place(killed, old_version(), new_version()));
        test::write_file(killed, test::part_written(old_version(), new_version(), 1000));
        const auto made = records_in(dir.path());
        ASSERT_EQ(made.size(), 1u);
        const std::string record = dir.file(made[0]);
        const std::string_view what = c.what;
        std::string planted;
        if (what == "a second name") {
            planted = record;
            fs::create_hard_link(record, dir.file("elsewhere"));
        } else if (what == "another user's") {
            planted = record;
            ASSERT_EQ(::chown(record.c_str(), 2101, 2101), 0);
        } else if (what == "a symbolic link to it") {
            fs::rename(record, dir.file("elsewhere"));
            planted = record;
            fs::create_symlink("elsewhere", planted);
        } else if (what == "a record of another document") {
            // other.wp's record under doc.wp's name.
            planted = dir.file(".doc.wp.ru51-saving-" + made[0].substr(std::string(".other.wp.ru51-saving-").size()));
            fs::rename(record, planted);
        } else if (what == "a record of the file another took the place of") {
            // Removed and copied anew: the new file may even get the same
            // inode, but it was born after the record.
            planted = record;
            fs::remove(doc);
            fs::copy_file(other, doc);
        } else if (what == "a record naming a file that is no backup of the document") {
            // The user's private file, named in the backup's place.
            planted = record;
            const std::string secret = dir.file("secret.wp");
            test::write_text(secret, "private");
            Bytes bytes = test::read_file(record);
            std::string text(bytes.begin(), bytes.end());
            const std::size_t first = text.find('\0');
            const std::size_t second = text.find('\0', first + 1);
            text.replace(first + 1, second - first - 1, secret);
            test::write_file(record, Bytes(text.begin(), text.end()));
        } else {
            // This process's own stamp: a save still under way.
            planted = dir.file(".doc.wp.ru51-saving-" + writer_stamp());
            fs::rename(record, planted);
        }
        const InterruptedSaves saves = find_interrupted_saves(doc);
        EXPECT_TRUE(saves.found.empty());
        if (c.refused) {
            ASSERT_EQ(saves.refused.size(), 1u);
            EXPECT_EQ(saves.refused[0].path, fs::path(planted));
            EXPECT_EQ(saves.refused[0].reason, c.refused);
        } else {
            EXPECT_TRUE(saves.refused.empty());
        }
    }
}

// A folder mounted read-only for the moment.
class ReadOnlyMount {
  public:
    explicit ReadOnlyMount(const std::string& folder) : folder_(folder) {
        mounted_ = ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted_ && ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            error_ = errno;
            ::umount(folder.c_str());
            mounted_ = false;
        } else if (!mounted_) {
            error_ = errno;
        }
    }
    ~ReadOnlyMount() {
        if (mounted_) ::umount(folder_.c_str());
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;
    bool mounted() const { return mounted_; }
    int error() const { return error_; }

  private:
    std::string folder_;
    bool mounted_ = false;
    int error_ = 0;
};

// Where the document's folder takes no file, snapshots go to the user's own
// recovery folder, named apart for documents of one name in different
// folders, and are listed from there.
TEST(SaveRecord, SnapshotsOfAFolderThatTakesNoFileGoToTheUsersOwnFolder) {
    test::TempDir dir;
    test::ScopedEnvironment env;
    env.set("XDG_STATE_HOME", dir.file("state"));
    for (const char* folder : {"a", "b"}) {
        fs::create_directory(dir.file(folder));
        test::write_file(dir.file(std::string(folder) + "/doc.wp"), old_version());
    }
    EXPECT_EQ(recovery_path(fs::path(dir.file("a/doc.wp"))).parent_path(), fs::path(dir.file("a")));
    ReadOnlyMount a(dir.file("a"));
    ReadOnlyMount b(dir.file("b"));
    if (!a.mounted() || !b.mounted()) {
        GTEST_SKIP() << "this machine refuses a read-only bind mount ("
                     << std::strerror(a.error() ? a.error() : b.error())
                     << "): the folder that takes no file is not tried";
    }
    const fs::path own = dir.file("state/ru51/recovery");
    const fs::path for_a = recovery_path(fs::path(dir.file("a/doc.wp")));
    const fs::path for_b = recovery_path(fs::path(dir.file("b/doc.wp")));
    EXPECT_EQ(for_a.parent_path(), own);
    EXPECT_EQ(for_b.parent_path(), own);
    EXPECT_TRUE(for_a.filename().string().starts_with("doc.wp~")) << for_a;
    EXPECT_NE(for_a.filename().string().substr(0, 23), for_b.filename().string().substr(0, 23));
    ASSERT_TRUE(prepare_recovery_folder(for_a));
    struct stat status {};
    ASSERT_EQ(::stat(own.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    test::write_text(for_a.string(), "a's snapshot");
    EXPECT_EQ(list_recovery_files(fs::path(dir.file("a/doc.wp"))).value(), std::vector<fs::path>{for_a});
    EXPECT_TRUE(list_recovery_files(fs::path(dir.file("b/doc.wp"))).value().empty());
    // Reached by another path, the document keeps its snapshots.
    test::ScopedWorkingFolder here(dir.file("b"));
    EXPECT_EQ(list_recovery_files(fs::path("../a/doc.wp")).value(), std::vector<fs::path>{for_a});
}

}  // namespace
}  // namespace vt
