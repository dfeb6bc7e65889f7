// The editor saving where others share the files: root and members of a
// group saving other users' documents (owner, group and backup kept), files
// the user may write where no new file can take their place, access control
// lists and user attributes, a backup folder's name held by another user,
// documents whose names are not UTF-8, snapshots planted by someone else,
// what a killed save left, and a file system without exclusive rename and
// links. The other users run through setpriv.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "document/files/backup_place.hpp"
#include "editor/harness/pty_session.hpp"
#include "support/team_users.hpp"
#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;


Bytes original() { return read_file(data_path("corpus/testWordPerfect_51_52.doc")); }

struct stat status_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}


// Types a character, saves with Ctrl-S, waits for the status and leaves.
// The graphics probe settles first, so that its status cannot replace the
// save's.
void type_save_and_leave(PtySession& session, const std::string& status) {
    ASSERT_TRUE(session.wait_for_text("Equation rendering")) << session.screen_text() << session.standard_error();
    session.keys("x<Ctrl-s>");
    ASSERT_TRUE(session.wait_for_text(status)) << session.screen_text() << session.standard_error();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
}

// Root and a group member save other users' documents through the editor;
// the owner and group stay, a set-user-id file stays alice's or loses the
// bit, and the old bytes are kept in a backup. Each case where a save used
// to fail (a folder the user may not write, another user's group-writable
// file in a sticky folder, a backup folder another member made) saves.
TEST(PtySharedSaves, OtherUsersDocumentsKeepTheirOwnerAndABackup) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh"});
    struct Case {
        const char* what;
        mode_t folder_mode;
        gid_t folder_group;
        uid_t doc_owner;
        gid_t doc_group;
        mode_t doc_mode;
        std::string ids;  // empty: root
        mode_t mode_after;
        bool backups_of_another;  // a backup folder bob made, group members may not write
        bool backup_in_home;
    };
    const Case cases[] = {
        // Only in a folder no one else may write is the backup beside the
        // document.
        {"root, alice's file in a sticky folder", 01777, 0, kAlice, kAlice, 0644, "", 0644, false, true},
        {"root, alice's set-user-id file", 0755, 0, kAlice, kAlice, 04755, "", 04755, false, false},
        {"bob, alice's file in a set-group-id group folder", 02775, kTeam, kAlice, kTeam, 0664, kBobIds, 0664, false,
         true},
        {"bob, alice's set-user-id file in the group folder", 02775, kTeam, kAlice, kTeam, 04775, kBobIds, 0775, false,
         true},
        {"bob, alice's group-writable file in a sticky folder", 01777, 0, kAlice, kTeam, 0664, kBobIds, 0664, false,
         true},
        {"alice, her file in a folder she may not write", 0755, 0, kAlice, kAlice, 0644, kAliceIds, 0644, false, true},
        {"alice, beside a backup folder bob made", 0775, kTeam, kAlice, kTeam, 0664, kAliceIds, 0664, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TempDir home;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(home.path().c_str(), 0777), 0);
        const std::string folder = dir.file("shared");
        fs::create_directory(folder);
        const std::string doc = folder + "/doc.wp";
        write_file(doc, original());
        ASSERT_EQ(::chown(doc.c_str(), c.doc_owner, c.doc_group), 0);
        ASSERT_EQ(::chmod(doc.c_str(), c.doc_mode), 0);
        if (c.backups_of_another) {
            const std::string made = folder + "/.doc.wp.ru51-backups";
            fs::create_directory(made);
            ASSERT_EQ(::chown(made.c_str(), kBob, kTeam), 0);
            ASSERT_EQ(::chmod(made.c_str(), 0755), 0);
        }
        PtyOptions options = c.ids.empty() ? PtyOptions{} : as_user(c.ids, folder, {"edit", "doc.wp"}, home.path());
        if (c.ids.empty()) {
            options.args = {"edit", "doc.wp"};
            options.working_directory = folder;
            options.env = {"RU51_TMUX_PASSTHROUGH",         "TMUX",          "LC_ALL=C.UTF-8", "HOME=" + home.path(),
                           "XDG_CACHE_HOME=" + home.path(), "XDG_STATE_HOME"};
        }
        options.columns = 220;
        // The folder's own mode last: the program's copy goes in first.
        ASSERT_EQ(::chown(folder.c_str(), 0, c.folder_group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
        PtySession session(options);
        type_save_and_leave(session, c.backup_in_home ? "Saved doc.wp (WP 5.1); backup in " : "Saved doc.wp (WP 5.1)");

        EXPECT_NE(read_file(doc), original());
        const struct stat after = status_of(doc);
        EXPECT_EQ(after.st_uid, c.doc_owner);
        EXPECT_EQ(after.st_gid, c.doc_group);
        EXPECT_EQ(after.st_mode & 07777, c.mode_after);
        const std::string backups =
            c.backup_in_home ? home.path() + "/.local/state/ru51/backups" : folder + "/.doc.wp.ru51-backups";
        const auto kept = files_below(backups);
        ASSERT_EQ(kept.size(), 1u) << backups;
        EXPECT_EQ(read_file(kept[0].string()), original());
        EXPECT_EQ(status_of(kept[0].string()).st_mode & 07777, 0600u);
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find(".ru51-tmp-"), std::string::npos) << entry.path();
        }
    }
}

// The lines getfacl prints for a file.
std::string access_list_of(const std::string& path) {
    RunOptions options;
    options.program = "getfacl";
    const RunResult result = run_program({path}, options);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    return result.out;
}

// Alice's document with an access control list (carol, 2103, may write it;
// her group may read it, or write it where bob saves) and a user attribute:
// after her Ctrl-S in her own folder (a new file takes its place), root's,
// and bob's in the group folder (written in place), getfacl shows the same
// lines and the attribute is there.
TEST(PtySharedSaves, AccessControlListsAndUserAttributesStay) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh", "setfacl", "getfacl"});
    struct Case {
        const char* what;
        mode_t folder_mode;
        uid_t folder_owner;
        gid_t folder_group;
        mode_t doc_mode;
        std::string ids;  // empty: root
    };
    const Case cases[] = {
        {"alice, in her own folder", 0755, kAlice, kAlice, 0640, kAliceIds},
        {"root", 0755, kAlice, kAlice, 0640, ""},
        {"bob, in a set-group-id group folder", 02775, 0, kTeam, 0660, kBobIds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TempDir home;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(home.path().c_str(), 0777), 0);
        const std::string folder = dir.file("shared");
        fs::create_directory(folder);
        const std::string doc = folder + "/doc.wp";
        write_file(doc, original());
        ASSERT_EQ(::chown(doc.c_str(), kAlice, kTeam), 0);
        ASSERT_EQ(::chmod(doc.c_str(), c.doc_mode), 0);
        RunOptions setfacl;
        setfacl.program = "setfacl";
        ASSERT_EQ(run_program({"-m", "u:2103:rw-", doc}, setfacl).exit_status, 0);
        ASSERT_EQ(::setxattr(doc.c_str(), "user.project", "atlas", 5, 0), 0);
        const std::string list = access_list_of(doc);
        PtyOptions options = c.ids.empty() ? PtyOptions{} : as_user(c.ids, folder, {"edit", "doc.wp"}, home.path());
        if (c.ids.empty()) {
            options.args = {"edit", "doc.wp"};
            options.working_directory = folder;
            options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8", "HOME=" + home.path(), "XDG_STATE_HOME"};
        }
        options.columns = 220;
        ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, c.folder_group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
        PtySession session(options);
        type_save_and_leave(session, "Saved doc.wp (WP 5.1)");
        EXPECT_NE(read_file(doc), original());
        EXPECT_EQ(access_list_of(doc), list);
        char value[16] = {};
        EXPECT_EQ(::getxattr(doc.c_str(), "user.project", value, sizeof value), 5);
        EXPECT_STREQ(value, "atlas");
    }
}

// In a shared sticky folder bob holds the name of alice's backup folder: a
// file, a FIFO, a link to a folder of his, a folder of his. Alice's save
// goes through, her backup in her own folder, named on the status line, and
// nothing of bob's changes.
TEST(PtySharedSaves, ABackupFolderNameHeldByAnotherUserSendsTheBackupHome) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh"});
    enum class Held { File, Fifo, Link, Folder };
    for (const Held held : {Held::File, Held::Fifo, Held::Link, Held::Folder}) {
        SCOPED_TRACE(static_cast<int>(held));
        TempDir dir;
        TempDir home;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(home.path().c_str(), kAlice, kAlice), 0);
        const std::string folder = dir.file("shared");
        fs::create_directory(folder);
        const std::string bobs = dir.file("bobs");
        fs::create_directory(bobs);
        ASSERT_EQ(::chown(bobs.c_str(), kBob, kBob), 0);
        ASSERT_EQ(::chmod(bobs.c_str(), 0777), 0);
        const std::string doc = folder + "/doc.wp";
        write_file(doc, original());
        ASSERT_EQ(::chown(doc.c_str(), kAlice, kAlice), 0);
        ASSERT_EQ(::chmod(doc.c_str(), 0644), 0);
        const std::string name = folder + "/.doc.wp.ru51-backups";
        switch (held) {
            case Held::File: write_file(name, Bytes{'b', 'o', 'b'}); break;
            case Held::Fifo: ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0); break;
            case Held::Link: fs::create_directory_symlink(bobs, name); break;
            case Held::Folder:
                fs::create_directory(name);
                ASSERT_EQ(::chmod(name.c_str(), 0777), 0);
                break;
        }
        ASSERT_EQ(::lchown(name.c_str(), kBob, kBob), 0);
        PtyOptions options = as_user(kAliceIds, folder, {"edit", "doc.wp"}, home.path());
        options.columns = 220;
        ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
        PtySession session(options);
        const std::string own = home.path() + "/.local/state/ru51/backups";
        type_save_and_leave(session, "Saved doc.wp (WP 5.1); backup in " + own + "/doc.wp~");
        EXPECT_NE(read_file(doc), original());
        const auto kept = files_below(own);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(read_file(kept[0].string()), original());
        EXPECT_TRUE(files_below(bobs).empty());
        EXPECT_EQ(status_of(name).st_uid, kBob);
        if (held == Held::File) {
            EXPECT_EQ(read_file(name), (Bytes{'b', 'o', 'b'}));
        }
        if (held == Held::Folder) {
            EXPECT_TRUE(files_below(name).empty());
        }
    }
}

// A single file mounted on its own (a bind mount): its rename is refused,
// and the editor's save writes it in place.
TEST(PtySharedSaves, ASingleMountedFileIsSaved) {
    ASSERT_EQ(::geteuid(), 0u) << "a bind mount is made as root";
    TempDir dir;
    const std::string source = dir.file("source.wp");
    const std::string doc = dir.file("doc.wp");
    write_file(source, original());
    write_file(doc, {});
    if (::mount(source.c_str(), doc.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "this machine refuses a bind mount (" << std::strerror(errno)
                     << "): the mounted file is not tried";
    }
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{doc};
    PtyOptions options;
    options.args = {"edit", "doc.wp"};
    options.working_directory = dir.path();
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8"};
    PtySession session(options);
    type_save_and_leave(session, "Saved doc.wp");
    EXPECT_NE(read_file(source), original());
    const auto kept = files_below(dir.file(".doc.wp.ru51-backups"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read_file(kept[0].string()), original());
}

// Müller's and Möller's files, named in Latin-1: the snapshot left by
// quitting Müller's without saving is not offered for Möller's, and is for
// Müller's.
TEST(PtySharedSaves, LatinOneNamesKeepTheirOwnSnapshots) {
    TempDir dir;
    const std::string mueller = "M\xfcller.wp";
    const std::string moeller = "M\xf6ller.wp";
    write_file(dir.file(mueller), original());
    write_file(dir.file(moeller), original());
    const auto open = [&](const std::string& name) {
        PtyOptions options;
        options.args = {"edit", name};
        options.working_directory = dir.path();
        options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8"};
        return options;
    };
    {
        PtySession session(open(mueller));
        ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
        session.keys("Mueller types<F7>n");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    }
    {
        PtySession session(open(moeller));
        ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
        EXPECT_EQ(session.screen_text().find("Recovery snapshot found"), std::string::npos) << session.screen_text();
        session.keys("<F7>");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    }
    PtySession session(open(mueller));
    ASSERT_TRUE(session.wait_for_text("Recovery snapshot found")) << session.screen_text();
    session.keys("r");
    ASSERT_TRUE(session.wait_for_text("Mueller types")) << session.screen_text();
    session.keys("<F7>n");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
}

// A file named like a snapshot that another user put there, or dated after
// now, is not offered; the status line says why.
TEST(PtySharedSaves, APlantedSnapshotIsNotOffered) {
    ASSERT_EQ(::geteuid(), 0u) << "another user's file is made as root";
    struct Case {
        const char* what;
        uid_t owner;
        long seconds_from_now;
    };
    const Case cases[] = {
        {"another user's file", kAlice, -60},
        {"dated in the future", 0, 3600L * 24 * 365 * 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir.file("doc.wp"), original());
        const std::string planted = dir.file(".doc.wp.ru51-recovery-1-1.wp");
        write_file(planted, original());
        ASSERT_EQ(::chown(planted.c_str(), c.owner, c.owner), 0);
        const timespec when{::time(nullptr) + c.seconds_from_now, 0};
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, planted.c_str(), times, 0), 0);
        PtyOptions options;
        options.args = {"edit", "doc.wp"};
        options.working_directory = dir.path();
        options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8"};
        options.columns = 120;
        PtySession session(options);
        ASSERT_TRUE(
            session.wait_for_text("Recovery snapshot refused: ./.doc.wp.ru51-recovery-1-1.wp: " + std::string(c.what)))
            << session.screen_text();
        EXPECT_EQ(session.screen_text().find("Recovery snapshot found"), std::string::npos) << session.screen_text();
        session.keys("<F7>");
        EXPECT_EQ(session.wait_exit().status, 0);
    }
}

// What a save killed between its backup's link and its rename leaves (the
// backup a second name of the document, with its mode) and temporary files
// of writers that have ended, beside the document and in both backup
// places: the next Ctrl-S leaves one backup with one name and mode 0600,
// and none of those temporary files.
TEST(PtySharedSaves, TheNextSaveClearsWhatAKilledSaveLeft) {
    TempDir dir;
    const std::string doc = dir.file("doc.wp");
    write_file(doc, original());
    ASSERT_EQ(::chmod(doc.c_str(), 0644), 0);
    const std::string backups = dir.file(".doc.wp.ru51-backups");
    fs::create_directory(backups);
    fs::create_hard_link(doc, backups + "/1-1.wp");
    const std::string dead = std::to_string(ended_process());
    // Temporary files of a killed save beside the document, of a killed
    // backup copy beside it and in the user's own folder.
    const std::string state = dir.file("state");
    ScopedEnvironment environment;
    environment.set("XDG_STATE_HOME", state);
    const std::string own = own_backup_folder(doc)->string();
    fs::create_directories(own);
    const std::string leftovers[] = {
        dir.file(".doc.wp.ru51-tmp-1-" + dead + "-77"),
        backups + "/.2-2.wp.ru51-tmp-2-" + dead + "-77",
        own + "/.3-3.wp.ru51-tmp-3-" + dead + "-77",
    };
    for (const std::string& leftover : leftovers) write_file(leftover, original());
    PtyOptions options;
    options.args = {"edit", "doc.wp"};
    options.working_directory = dir.path();
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8", "XDG_STATE_HOME=" + state};
    PtySession session(options);
    type_save_and_leave(session, "Saved doc.wp");
    for (const std::string& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << leftover;
    EXPECT_TRUE(files_below(own).empty());
    const auto kept = files_below(backups);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read_file(kept[0].string()), original());
    const struct stat backup = status_of(kept[0].string());
    EXPECT_EQ(backup.st_nlink, 1u);
    EXPECT_EQ(backup.st_mode & 07777, 0600u);
    EXPECT_EQ(status_of(doc).st_nlink, 1u);
    EXPECT_EQ(status_of(doc).st_mode & 07777, 0644u);
}

// On a file system without exclusive rename and hard links (a stand-in
// loaded with LD_PRELOAD answers as FUSE exFAT does), the first Ctrl-S of a
// new document writes it.
TEST(PtySharedSaves, ANewDocumentIsSavedWithoutExclusiveRenameOrLinks) {
    TempDir dir;
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string asan = given && *given ? std::string(given) + ":" : std::string();
    PtyOptions options;
    options.args = {"edit", "new.wp"};
    options.working_directory = dir.path();
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8", "LD_PRELOAD=" VT_NO_EXCLUSIVE_RENAME,
                   "ASAN_OPTIONS=" + asan + "verify_asan_link_order=0"};
    PtySession session(options);
    type_save_and_leave(session, "Saved new.wp");
    EXPECT_GT(fs::file_size(dir.file("new.wp")), 0u);
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".ru51-tmp-"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace vt::test
