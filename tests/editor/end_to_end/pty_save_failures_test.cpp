// Saves that cannot go through, run for real through the editor as other
// users (setpriv): a full disk under a document written in place (its
// folder refuses the user), on a file system that reserves room and on one
// that cannot, leaves the document as it was and says so first on a
// 100-column status line, and the next save once room is freed goes
// through; a user with no place for a backup, and a document on a
// read-only file system, are told what refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/io_error.hpp"
#include "document/files/backup_place.hpp"
#include "editor/harness/pty_session.hpp"
#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kAlice = 2101;
const std::string kAliceIds = "--reuid=2101 --regid=2101 --groups=2101,2200";

Bytes original() { return read_file(data_path("corpus/testWordPerfect_51_52.doc")); }

// A tmpfs of its own, unmounted when the value goes away.
class SmallDisk {
  public:
    SmallDisk(const std::string& folder, const std::string& options) : folder_(folder) {
        fs::create_directory(folder_);
        mounted_ = std::system(("mount -t tmpfs -o " + options + " tmpfs " + shell_quote(folder_)).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) (void)std::system(("umount " + shell_quote(folder_)).c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

  private:
    std::string folder_;
    bool mounted_ = false;
};

// The status line shows the text (after the place of the cursor).
std::function<bool(const ScreenModel&)> status_shows(const std::string& text) {
    return [text](const ScreenModel& screen) { return screen.rows().back().find(text) != std::string::npos; };
}

// Empties the status line (F3 in Save As does, F1 leaves it), so that the
// next save's status is its own.
void clear_status(PtySession& session) {
    session.keys("<F10><F3><F1>");
    ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) {
        const std::string row = screen.rows().back();
        return row.starts_with("Pg ") && row.find("Save") == std::string::npos;
    })) << session.screen_text();
}

TEST(PtySaveFailures, AFullDiskUnderAnInPlaceSaveLeavesTheDocumentAsItWas) {
    ASSERT_EQ(::geteuid(), 0u) << "the disk is mounted and alice's files made as root";
    require_programs({"setpriv", "sh", "mount", "umount", "dd"});
    struct Case {
        const char* what;
        bool reserves;  // else a stand-in refuses fallocate, as FUSE exFAT does
    };
    const Case cases[] = {
        {"a file system that reserves room", true},
        {"a file system that cannot reserve room", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TempDir home;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(home.path().c_str(), kAlice, kAlice), 0);
        // Alice may write her document but not its folder: the save goes in
        // place, its backup to her own folder.
        SmallDisk disk(dir.file("disk"), "size=256k,mode=0755");
        if (!disk.mounted()) GTEST_SKIP() << "this machine refuses to mount a tmpfs: the full disk is not tried";
        const std::string doc = dir.file("disk/doc.wp");
        write_file(doc, original());
        ASSERT_EQ(::chown(doc.c_str(), kAlice, kAlice), 0);
        ASSERT_EQ(::chmod(doc.c_str(), 0644), 0);
        const std::string filler = dir.file("disk/filler");
        (void)std::system(("dd if=/dev/zero of=" + shell_quote(filler) + " bs=4k 2>/dev/null").c_str());

        PtyOptions options = as_user(kAliceIds, dir.path(), {"edit", "disk/doc.wp"}, home.path());
        options.columns = 100;
        if (!c.reserves) {
            const char* given = std::getenv("ASAN_OPTIONS");
            const std::string asan = given && *given ? std::string(given) + ":" : std::string();
            options.env.push_back("LD_PRELOAD=" VT_NO_EXCLUSIVE_RENAME);
            options.env.push_back("ASAN_OPTIONS=" + asan + "verify_asan_link_order=0");
        }
        PtySession session(options);
        // The graphics probe's answer on the status line first, so that it
        // does not take a save's place there.
        ASSERT_TRUE(session.wait_for_text("Equation rendering")) << session.screen_text() << session.standard_error();
        // More than the room left in the file's last page.
        std::string words;
        for (int i = 0; i < 1500; ++i) words += "words ";
        session.send("\x1b[200~" + words + "\x1b[201~");
        // What became of the document comes first, within 100 columns.
        const std::string unchanged = "Save failed: document unchanged: disk/doc.wp";
        for (const char* keys : {"<Ctrl-s>", "<F10><Enter>"}) {
            SCOPED_TRACE(keys);
            clear_status(session);
            session.keys(keys);
            ASSERT_TRUE(session.wait_for(status_shows(unchanged))) << session.screen_text() << session.standard_error();
            if (std::string_view(keys) == "<F10><Enter>") session.keys("<F1>");
            EXPECT_EQ(read_file(doc), original());
        }
        // With room again, Save As under the same name and Ctrl-S save.
        fs::remove(filler);
        for (const char* keys : {"<F10><Enter>", "again<Ctrl-s>"}) {
            SCOPED_TRACE(keys);
            clear_status(session);
            session.keys(keys);
            ASSERT_TRUE(session.wait_for(status_shows("Saved disk/doc.wp"))) << session.screen_text();
        }
        session.keys("<F7>");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
        EXPECT_GT(read_file(doc).size(), original().size() + words.size());
        // The failed saves left no backup; the two that went through, one
        // each, the first holding the old bytes.
        std::vector<fs::path> backups;
        for (const auto& entry : fs::recursive_directory_iterator(home.path() + "/.local/state/ru51/backups")) {
            if (entry.is_regular_file()) backups.push_back(entry.path());
        }
        std::sort(backups.begin(), backups.end());
        ASSERT_EQ(backups.size(), 2u);
        EXPECT_EQ(read_file(backups[0].string()), original());
    }
}

// A writable document in a folder its user may not write, for a user whose
// home takes nothing either (nobody): the save, which could only write over
// the file, names both places the backup could not go to before anything
// is written, and asks for a new name. A document on a read-only
// file system is refused as such.
TEST(PtySaveFailures, ASaveWithNowhereToGoSaysWhatRefused) {
    ASSERT_EQ(::geteuid(), 0u) << "the files are made, and the disk mounted, as root";
    require_programs({"setpriv", "sh", "mount", "umount"});
    const std::string denied = IoError::from_errno(EACCES).message;
    {
        SCOPED_TRACE("nobody");
        TempDir dir;
        TempDir home;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
        const std::string doc = dir.file("doc.wp");
        write_file(doc, original());
        ASSERT_EQ(::chmod(doc.c_str(), 0666), 0);
        ScopedEnvironment environment;
        environment.unset("XDG_STATE_HOME");
        environment.set("HOME", home.path());
        const std::string own = own_backup_folder(doc)->string();
        PtyOptions options = as_nobody(dir.path(), {"edit", "doc.wp"}, home.path());
        options.columns = 320;
        PtySession session(options);
        ASSERT_TRUE(session.wait_for_text("Equation rendering")) << session.screen_text() << session.standard_error();
        session.keys("x<Ctrl-s>");
        const std::string refused =
            "Save failed: document unchanged: doc.wp: no place for the backup, which a write over the file needs; "
            "save under a new name (./.doc.wp.ru51-backups: " +
            denied + "; " + own + ": " + denied + ")";
        ASSERT_TRUE(session.wait_for(status_shows(refused))) << session.screen_text() << session.standard_error();
        session.keys("<F7>n");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
        EXPECT_EQ(read_file(doc), original());
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"doc.wp", "velloc-tessaron"}));
    }
    {
        SCOPED_TRACE("a read-only file system");
        TempDir dir;
        SmallDisk disk(dir.file("disk"), "size=256k");
        if (!disk.mounted()) GTEST_SKIP() << "this machine refuses to mount a tmpfs: the read-only one is not tried";
        const std::string doc = dir.file("disk/doc.wp");
        write_file(doc, original());
        ASSERT_EQ(std::system(("mount -o remount,ro " + shell_quote(dir.file("disk"))).c_str()), 0);
        PtyOptions options;
        options.args = {"edit", "doc.wp"};
        options.working_directory = dir.file("disk");
        options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8", "HOME=" + dir.path(), "XDG_STATE_HOME"};
        options.columns = 160;
        PtySession session(options);
        ASSERT_TRUE(session.wait_for_text("Equation rendering")) << session.screen_text() << session.standard_error();
        session.keys("x<Ctrl-s>");
        ASSERT_TRUE(session.wait_for(
            status_shows("Save failed: doc.wp: the file system is read-only; save elsewhere with Save As")))
            << session.screen_text();
        session.keys("<F7>n");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
        EXPECT_EQ(read_file(doc), original());
    }
}

}  // namespace
}  // namespace vt::test
