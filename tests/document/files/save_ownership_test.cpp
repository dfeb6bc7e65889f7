// Saves by other users, run for real: a child process takes another user's
// ids and saves, and the document's owner, group, mode and backup are
// looked at afterwards. The tests run as root (they make the users' files);
// as anyone else they fail.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "document/files/backup_place.hpp"
#include "document/files/file_step_hook.hpp"
#include "document/files/save_with_backup.hpp"
#include "file_tree.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::view_of;
using test::write_text;

constexpr uid_t kAlice = 2101;
constexpr uid_t kBob = 2102;
constexpr gid_t kAliceGroup = 2101;
constexpr gid_t kBobGroup = 2102;
constexpr gid_t kTeam = 2200;

struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};
const User kRoot{0, 0, {}};
const User kAliceUser{kAlice, kAliceGroup, {kAliceGroup, kTeam}};
const User kBobUser{kBob, kBobGroup, {kBobGroup, kTeam}};

// Runs `work` in a child process with the user's ids, umask 022 and HOME
// set; gives its exit status (0 for success), or -1 when it did not exit.
int as_user(const User& user, const std::string& home, const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::umask(022);
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
        if (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
            ::setresuid(user.uid, user.uid, user.uid) != 0) {
            ::_exit(90);
        }
        ::_exit(work());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct stat status_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// The one file in a folder, or an empty path.
std::string only_file_in(const std::string& folder) {
    std::vector<std::string> names = test::folder_entries(folder);
    if (names.size() != 1) return {};
    return folder + "/" + names[0];
}

TEST(SaveOwnership, OtherUsersSavesKeepTheOwnerGroupAndAWholeBackup) {
    ASSERT_EQ(::geteuid(), 0u) << "these saves are made as other users, which takes root";
    enum class Backup { Beside, Own };
    struct Case {
        const char* what;
        mode_t folder_mode;
        uid_t folder_owner;
        gid_t folder_group;
        uid_t doc_owner;
        gid_t doc_group;
        mode_t doc_mode;
        User saver;
        bool by_rename;      // the document is a new file (else the same one, written in place)
        mode_t mode_after;   // the document's mode afterwards
        Backup backup;
    };
    // Only in a folder no one else may write is the backup beside the
    // document; in every other it is the saver's own.
    const Case cases[] = {
        {"alice saves her file in her folder", 0755, kAlice, kAliceGroup, kAlice, kAliceGroup, 0644, kAliceUser, true,
         0644, Backup::Beside},
        {"root saves alice's file in her folder", 0755, kAlice, kAliceGroup, kAlice, kAliceGroup, 0644, kRoot, true,
         0644, Backup::Own},
        {"root saves alice's file in a sticky folder", 01777, 0, 0, kAlice, kAliceGroup, 0644, kRoot, true, 0644,
         Backup::Own},
        {"root saves alice's set-user-id file", 0755, kAlice, kAliceGroup, kAlice, kAliceGroup, 04755, kRoot, true,
         04755, Backup::Own},
        {"bob saves alice's file in a set-group-id group folder", 02775, 0, kTeam, kAlice, kTeam, 0664, kBobUser, false,
         0664, Backup::Own},
        {"bob saves alice's group-writable file in a sticky folder", 01777, 0, 0, kAlice, kTeam, 0664, kBobUser, false,
         0664, Backup::Own},
        // Written by another user, the kernel takes the special bit away:
        // the file stays alice's.
        {"bob saves alice's set-user-id group-writable file", 02775, 0, kTeam, kAlice, kTeam, 04775, kBobUser, false,
         0775, Backup::Own},
        {"alice saves her file in a folder she may not write", 0755, 0, 0, kAlice, kAliceGroup, 0644, kAliceUser, false,
         0644, Backup::Own},
        {"alice saves a file of her group with bob's group set", 0775, kAlice, kAliceGroup, kAlice, kBobGroup, 0666,
         kAliceUser, false, 0666, Backup::Own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::TempDir home;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(home.path().c_str(), c.saver.uid, c.saver.gid), 0);
        const std::string folder = dir.file("shared");
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, c.folder_group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
        const std::string doc = folder + "/doc.wp";
        write_text(doc, "old bytes");
        ASSERT_EQ(::chown(doc.c_str(), c.doc_owner, c.doc_group), 0);
        ASSERT_EQ(::chmod(doc.c_str(), c.doc_mode), 0);
        const ino_t inode = status_of(doc).st_ino;

        const int result = as_user(c.saver, home.path(), [&] {
            auto saved = save_with_backup(doc, view_of("new bytes"), view_of("old bytes"));
            if (!saved) {
                std::fprintf(stderr, "%s\n", saved.error().message.c_str());
                return 1;
            }
            return saved->has_value() ? 0 : 2;
        });
        ASSERT_EQ(result, 0);

        EXPECT_EQ(read_text(doc), "new bytes");
        const struct stat after = status_of(doc);
        EXPECT_EQ(after.st_uid, c.doc_owner);
        EXPECT_EQ(after.st_gid, c.doc_group);
        EXPECT_EQ(after.st_mode & 07777, c.mode_after);
        EXPECT_EQ(after.st_ino != inode, c.by_rename);
        // No temporary file is left.
        for (const std::string& name : test::folder_entries(folder)) {
            EXPECT_EQ(name.find(".ru51-tmp-"), std::string::npos) << name;
        }
        std::string backup_folder_path;
        if (c.backup == Backup::Beside) {
            backup_folder_path = folder + "/.doc.wp.ru51-backups";
        } else {
            backup_folder_path = home.path() + "/.local/state/ru51/backups";
            const auto named = test::folder_entries(backup_folder_path);
            ASSERT_EQ(named.size(), 1u);
            backup_folder_path += "/" + named[0];
            EXPECT_TRUE(named[0].starts_with("doc.wp~")) << named[0];
        }
        const std::string backup = only_file_in(backup_folder_path);
        ASSERT_FALSE(backup.empty()) << backup_folder_path;
        EXPECT_EQ(read_text(backup), "old bytes");
        const struct stat kept = status_of(backup);
        EXPECT_EQ(kept.st_uid, c.saver.uid);
        EXPECT_EQ(kept.st_mode & 07777, 0600u);
        EXPECT_EQ(kept.st_nlink, 1u);
    }
}

// The lines getfacl prints for a file.
std::string access_list_of(const std::string& path) {
    test::RunOptions options;
    options.program = "getfacl";
    const test::RunResult result = test::run_program({path}, options);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    return result.out;
}

std::string attribute_of(const std::string& path, const char* name) {
    char value[64] = {};
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

// Who may read and write a document beyond its owner and group stays as it
// was after a save: its access control list, byte for byte in getfacl, and
// its user attributes. Where the new file could not get them it is not
// used: the document is written in place. A list the folder would give a
// new file does not land on a document that had none.
TEST(SaveOwnership, AccessControlListsAndUserAttributesStay) {
    ASSERT_EQ(::geteuid(), 0u) << "these saves are made as other users, which takes root";
    test::require_programs({"setfacl", "getfacl"});
    struct Case {
        const char* what;
        mode_t folder_mode;
        uid_t folder_owner;
        gid_t folder_group;
        const char* folder_default;  // a default list of the folder, or none
        mode_t doc_mode;
        const char* doc_list;  // setfacl's modification of the document, or none
        User saver;
        bool refuse_copy;  // the attributes cannot be set on the new file
        bool by_rename;
    };
    const Case cases[] = {
        {"alice saves her file in her folder", 0755, kAlice, kAliceGroup, nullptr, 0640, "u:2103:rw-", kAliceUser,
         false, true},
        {"root saves alice's file", 0755, kAlice, kAliceGroup, nullptr, 0640, "u:2103:rw-", kRoot, false, true},
        {"bob saves alice's file in a set-group-id group folder", 02775, 0, kTeam, nullptr, 0660, "u:2103:rw-",
         kBobUser, false, false},
        {"alice's new file cannot take the attributes", 0755, kAlice, kAliceGroup, nullptr, 0640, "u:2103:rw-",
         kAliceUser, true, false},
        {"alice's file without a list in a folder with a default one", 0755, kAlice, kAliceGroup, "d:u:2103:rw-", 0640,
         nullptr, kAliceUser, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::TempDir home;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(home.path().c_str(), c.saver.uid, c.saver.gid), 0);
        const std::string folder = dir.file("shared");
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, c.folder_group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
        test::RunOptions setfacl;
        setfacl.program = "setfacl";
        if (c.folder_default) {
            ASSERT_EQ(test::run_program({"-m", c.folder_default, folder}, setfacl).exit_status, 0);
        }
        const std::string doc = folder + "/doc.wp";
        write_text(doc, "old bytes");
        ASSERT_EQ(::chown(doc.c_str(), kAlice, kTeam), 0);
        ASSERT_EQ(::chmod(doc.c_str(), c.doc_mode), 0);
        ASSERT_EQ(test::run_program({"-b", doc}, setfacl).exit_status, 0);
        if (c.doc_list) {
            ASSERT_EQ(test::run_program({"-m", c.doc_list, doc}, setfacl).exit_status, 0);
        }
        ASSERT_EQ(::setxattr(doc.c_str(), "user.note", "kept", 4, 0), 0);
        const std::string list = access_list_of(doc);
        const ino_t inode = status_of(doc).st_ino;

        const int result = as_user(c.saver, home.path(), [&] {
            ScopedFileStepHook hook([&](FileStep step, const std::filesystem::path&) {
                return c.refuse_copy && step == FileStep::CopyAttributes ? EPERM : 0;
            });
            auto saved = save_with_backup(doc, view_of("new bytes"), view_of("old bytes"));
            if (!saved) std::fprintf(stderr, "%s\n", saved.error().message.c_str());
            return saved ? 0 : 1;
        });
        ASSERT_EQ(result, 0);
        EXPECT_EQ(read_text(doc), "new bytes");
        EXPECT_EQ(status_of(doc).st_ino != inode, c.by_rename);
        EXPECT_EQ(access_list_of(doc), list);
        EXPECT_EQ(attribute_of(doc, "user.note"), "kept");
    }
}

// A backup folder a member of the group made beside the document, and
// one planted by another user: neither takes a backup in a folder others
// may write; each member's backup is in their own folder, with only their
// own backups of the document.
TEST(SaveOwnership, InAGroupFolderEveryMembersBackupIsTheirOwn) {
    ASSERT_EQ(::geteuid(), 0u) << "these saves are made as other users, which takes root";
    for (const mode_t folder_mode : {02775u, 03775u, 01777u}) {
        SCOPED_TRACE(folder_mode);
        test::TempDir dir;
        test::TempDir alice_home;
        test::TempDir bob_home;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(alice_home.path().c_str(), kAlice, kAliceGroup), 0);
        ASSERT_EQ(::chown(bob_home.path().c_str(), kBob, kBobGroup), 0);
        const std::string folder = dir.file("team");
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), 0, kTeam), 0);
        ASSERT_EQ(::chmod(folder.c_str(), folder_mode), 0);
        const std::string doc = folder + "/doc.wp";
        write_text(doc, "first");
        ASSERT_EQ(::chown(doc.c_str(), kAlice, kTeam), 0);
        ASSERT_EQ(::chmod(doc.c_str(), 0666), 0);
        // Bob's folder under the backup folder's name, open to the group.
        const std::string planted = folder + "/.doc.wp.ru51-backups";
        fs::create_directory(planted);
        ASSERT_EQ(::chown(planted.c_str(), kBob, kTeam), 0);
        ASSERT_EQ(::chmod(planted.c_str(), 0777), 0);

        const auto save = [&](const User& user, const std::string& home, const char* from, const char* to) {
            return as_user(user, home, [&] {
                SaveDetails details;
                auto saved = save_with_backup(doc, view_of(to), view_of(from), nullptr, &details);
                if (!saved) std::fprintf(stderr, "%s\n", saved.error().message.c_str());
                return !saved ? 1 : details.backup_elsewhere ? 3 : 0;
            });
        };
        ASSERT_EQ(save(kBobUser, bob_home.path(), "first", "second"), 3);
        ASSERT_EQ(save(kAliceUser, alice_home.path(), "second", "third"), 3);
        EXPECT_EQ(read_text(doc), "third");
        EXPECT_TRUE(test::folder_entries(planted).empty());
        for (const auto& [home, kept] : {std::pair{bob_home.path(), "first"}, std::pair{alice_home.path(), "second"}}) {
            const std::string own = home + "/.local/state/ru51/backups";
            const auto named = test::folder_entries(own);
            ASSERT_EQ(named.size(), 1u);
            EXPECT_EQ(read_text(only_file_in(own + "/" + named[0])), kept);
        }
    }
}

// A file mounted over another name of its own: the rename over it is
// refused (EBUSY), and the save writes it in place after its backup.
TEST(SaveOwnership, ASingleFileMountedOnItsOwnIsWrittenInPlace) {
    test::TempDir dir;
    const std::string source = dir.file("source.wp");
    const std::string doc = dir.file("doc.wp");
    write_text(source, "old bytes");
    write_text(doc, "");
    if (::mount(source.c_str(), doc.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "this machine refuses a bind mount (" << std::strerror(errno)
                     << "): the mounted file is not tried";
    }
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{doc};
    SaveDetails details;
    auto saved = save_with_backup(doc, view_of("new bytes"), view_of("old bytes"), nullptr, &details);
    ASSERT_TRUE(saved.has_value()) << saved.error().message;
    ASSERT_TRUE(saved->has_value());
    EXPECT_TRUE(details.written_in_place);
    EXPECT_EQ(read_text(doc), "new bytes");
    EXPECT_EQ(read_text(source), "new bytes");
    EXPECT_EQ(read_text((*saved)->string()), "old bytes");
    EXPECT_EQ(status_of((*saved)->string()).st_nlink, 1u);
}

}  // namespace
}  // namespace vt
