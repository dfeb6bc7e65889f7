// Saves where users really run them: without a home folder (cron, services,
// su), two colleagues saving one document the two ways at once, a reader's
// lock on the document, a colleague's interrupted save followed by a later
// one, and the notices such saves leave. The users run through setpriv;
// 2101 to 2103 have no entry in the password database, daemon (1) has one
// whose home it may not write, root's home is /root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "document/files/backup_place.hpp"
#include "editor/harness/pty_session.hpp"
#include "support/kill_on_change.hpp"
#include "support/markdown_paragraphs.hpp"
#include "support/team_users.hpp"
#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

auto on_status_line(std::string text) {
    return [text](const ScreenModel& screen) { return screen.rows().back().find(text) != std::string::npos; };
}

// A folder of root's with the team's group, a home for each user.
struct Place {
    TempDir dir;
    TempDir homes;
    std::string folder;

    Place() : folder(dir.file("work")) {
        EXPECT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        EXPECT_EQ(::chmod(homes.path().c_str(), 0755), 0);
        fs::create_directory(folder);
    }
    // The program is copied in first, then the folder takes its owner and
    // mode.
    void share(uid_t owner, gid_t group, mode_t mode) const {
        EXPECT_EQ(::chown(folder.c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
    }
    std::string home(uid_t user) const {
        const std::string path = homes.path() + "/" + std::to_string(user);
        fs::create_directories(path);
        EXPECT_EQ(::chown(path.c_str(), user, user), 0);
        EXPECT_EQ(::chmod(path.c_str(), 0700), 0);
        return path;
    }
    std::string put(const std::string& name, const Bytes& bytes, uid_t owner, gid_t group, mode_t mode) const {
        const std::string path = folder + "/" + name;
        write_file(path, bytes);
        EXPECT_EQ(::chown(path.c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }
    // `home` empty: neither HOME nor XDG_STATE_HOME is set.
    PtyOptions edit(const std::string& ids, const std::string& name, const std::string& home) const {
        PtyOptions options = as_user(ids, folder, {"edit", "--no-graphics", name}, home.empty() ? "/" : home);
        if (home.empty()) {
            std::erase_if(options.env, [](const std::string& entry) {
                return entry.starts_with("HOME=") || entry.starts_with("XDG_CACHE_HOME=");
            });
            options.env.push_back("HOME");
            options.env.push_back("XDG_CACHE_HOME");
        }
        options.columns = 320;
        options.rows = 30;
        return options;
    }
    std::vector<std::string> companions() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".ru51-") != std::string::npos) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

Bytes corpus_file() { return read_file(data_path("corpus/testWordPerfect_51_52.doc")); }


// Without HOME and XDG_STATE_HOME, in a set-group-id team folder where bob
// planted a snapshot under the user's name: nothing beside the document is
// read or written. The user's own document saves by a rename, naming the
// backup it could not keep, or keeps it in the home the password database
// names (root's /root); a save in place (another user's document) is
// refused before anything is written. Leaving without saving writes no
// snapshot beside it.
TEST(PtySavePlaces, WithoutAHomeFolderNothingIsKeptBesideADocumentInASharedFolder) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh"});
    struct Case {
        const char* what;
        std::string ids;
        uid_t user;
        uid_t doc_owner;
        std::string status;
    };
    const Case cases[] = {
        {"a user without a password entry, her own document", kAliceIds, kAlice, kAlice,
         "Saved doc.wp (WP 5.1); no backup kept: ./.doc.wp.ru51-backups: other users may write its folder; state "
         "folder: neither XDG_STATE_HOME nor HOME is set"},
        {"daemon, whose home it may not write, its own document", "--reuid=1 --regid=1 --groups=1,2200", 1, 1,
         "Saved doc.wp (WP 5.1); no backup kept: ./.doc.wp.ru51-backups: other users may write its folder; "
         "/usr/sbin/.local/state/ru51/backups/doc.wp~"},
        {"root, its home from the password database", "--reuid=0 --regid=0 --groups=0,2200", 0, 0,
         "Saved doc.wp (WP 5.1); backup in /root/.local/state/ru51/backups/doc.wp~"},
        {"a user without a password entry, a colleague's document", kBobIds, kBob, kAlice,
         "Save failed: document unchanged: doc.wp: no place for the backup, which a write over the file needs; save "
         "under a new name (./.doc.wp.ru51-backups: other users may write its folder; state folder: neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place place;
        const std::string doc = place.put("doc.wp", corpus_file(), c.doc_owner, kTeam, 0664);
        place.put(".doc.wp.ru51-recovery-1-1.wp", ascii("BOB'S TEXT"), kBob, kTeam, 0666);
        const std::vector<std::string> planted = place.companions();
        const PtyOptions options = place.edit(c.ids, "doc.wp", "");
        place.share(0, kTeam, 02775);
        std::optional<fs::path> root_backups;
        if (c.user == 0) {
            ScopedEnvironment home;
            home.set("HOME", "/root");
            home.unset("XDG_STATE_HOME");
            root_backups = own_backup_folder(fs::path(doc));
        }
        {
            PtySession session(options);
            ASSERT_TRUE(session.wait_for(on_status_line("Ready"))) << session.screen_text() << session.standard_error();
            EXPECT_EQ(session.screen_text().find("Recovery snapshot"), std::string::npos) << session.screen_text();
            session.keys("Typed<Ctrl-s>");
            ASSERT_TRUE(session.wait_for(on_status_line(c.status))) << session.screen_text();
            // The document as it stands is left without a snapshot beside it.
            session.keys("More<F7>");
            ASSERT_TRUE(session.wait_for_text("Save changes?")) << session.screen_text();
            session.keys("n");
            EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
        }
        EXPECT_EQ(place.companions(), planted);
        const bool saved = c.status.starts_with("Saved");
        EXPECT_EQ(read_file(doc) != corpus_file(), saved);
        struct stat status {};
        ASSERT_EQ(::stat(doc.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, c.doc_owner);
        if (root_backups) {
            // What this case left in root's own folders goes.
            EXPECT_EQ(read_file(files_below(root_backups->string()).at(0).string()), corpus_file());
            fs::remove_all(*root_backups);
            const std::string tag = root_backups->filename().string();
            std::error_code error;
            for (const auto& entry : fs::directory_iterator("/root/.local/state/ru51/recovery", error)) {
                if (entry.path().filename().string().starts_with(tag)) fs::remove(entry.path(), error);
            }
        }
    }
}

// Alice saves her document by a rename while bob writes it in place, the
// same length of change, the two Ctrl-S 60 to 130 ms apart either way: never
// both "Saved"; the file holds the change of the one that says so, and the
// other's F7 asks before leaving.
TEST(PtySavePlaces, ASaveByRenameAndAColleaguesWriteInPlaceNeverBothSaySaved) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh"});
    Place place;
    const Bytes original = big_markdown(8'000'000, "Shared");
    const std::string doc = place.put("doc.md", original, kAlice, kTeam, 0664);
    const PtyOptions alice = place.edit(kAliceIds, "doc.md", place.home(kAlice));
    const PtyOptions bob = place.edit(kBobIds, "doc.md", place.home(kBob));
    place.share(0, kTeam, 02775);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<int> apart(60, 130);
    for (int trial = 0; trial < 6; ++trial) {
        const bool alice_first = trial % 2 == 0;
        const int gap = apart(random);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", " << (alice_first ? "alice" : "bob") << " first, "
                                        << gap << " ms apart");
        write_file(doc, original);
        PtySession owner(alice);
        PtySession colleague(bob);
        for (const auto& [session, word] : {std::pair{&owner, "ALICEWROTE"}, std::pair{&colleague, "BOBWROTEXX"}}) {
            ASSERT_TRUE(session->wait_for(on_status_line("Markdown (lossy"))) << session->screen_text();
            session->keys(word);
            ASSERT_TRUE(session->wait_for_text(word)) << session->screen_text();
        }
        PtySession& first = alice_first ? owner : colleague;
        PtySession& second = alice_first ? colleague : owner;
        first.keys("<Ctrl-s>");
        std::this_thread::sleep_for(std::chrono::milliseconds(gap));
        second.keys("<Ctrl-s>");
        std::vector<bool> said_saved;
        for (PtySession* session : {&owner, &colleague}) {
            ASSERT_TRUE(session->wait_for([](const ScreenModel& screen) {
                return on_status_line("Saved doc.md")(screen) || on_status_line("Save failed: ")(screen);
            })) << session->screen_text();
            said_saved.push_back(on_status_line("Saved doc.md")(session->screen()));
        }
        EXPECT_FALSE(said_saved[0] && said_saved[1]);
        const Bytes now = read_file(doc);
        const std::string text(now.begin(), now.end());
        for (std::size_t which = 0; which < 2; ++which) {
            PtySession& session = which == 0 ? owner : colleague;
            if (said_saved[which]) {
                EXPECT_NE(text.find(which == 0 ? "ALICEWROTE" : "BOBWROTEXX"), std::string::npos);
                session.keys("<F7>");
            } else {
                EXPECT_NE(session.screen().rows().back().find("file changed"), std::string::npos)
                    << session.screen_text();
                // Nothing of this user's change is on disk: F7 asks.
                session.keys("<F7>");
                ASSERT_TRUE(session.wait_for_text("Save changes?")) << session.screen_text();
                session.keys("n");
            }
            EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
        }
    }
}

// Alice's document in a folder she may not write is saved in place; a
// reader holds a shared lock on it. Ctrl-S waits with the screen live and
// says who holds the file; a key typed meanwhile is kept; F1 gives up with
// the document unchanged; once the reader lets go, the save goes through.
TEST(PtySavePlaces, AReadersLockKeepsTheScreenLiveAndIsNamed) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh"});
    Place place;
    const std::string doc = place.put("doc.wp", corpus_file(), kAlice, kAlice, 0644);
    const PtyOptions options = place.edit(kAliceIds, "doc.wp", place.home(kAlice));
    place.share(0, 0, 0755);
    // Not handed down to the editor: the lock is another program's.
    const int reader = ::open(doc.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    ASSERT_EQ(::fcntl(reader, F_OFD_SETLK, &lock), 0);
    PtySession session(options);
    ASSERT_TRUE(session.wait_for(on_status_line("Ready"))) << session.screen_text() << session.standard_error();
    session.keys("First<Ctrl-s>");
    ASSERT_TRUE(session.wait_for(on_status_line("Waiting: another program holds doc.wp (a lock on it); F1 gives up")))
        << session.screen_text();
    session.keys("Z");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(session.wait_for(on_status_line("Waiting: another program holds doc.wp"))) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("FirstZ"), std::string::npos) << session.screen_text();
    session.keys("<F1>");
    ASSERT_TRUE(session.wait_for(on_status_line(
        "Save failed: document unchanged: doc.wp: another program holds a lock on the file; try again once it lets "
        "go, or save under a new name")))
        << session.screen_text();
    EXPECT_EQ(read_file(doc), corpus_file());
    EXPECT_TRUE(session.wait_for_text("FirstZ")) << session.screen_text();
    ::close(reader);
    session.keys("<Ctrl-s>");
    ASSERT_TRUE(session.wait_for(on_status_line("Saved doc.wp (WP 5.1)"))) << session.screen_text();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    const Bytes saved = read_file(doc);
    EXPECT_NE(std::string(saved.begin(), saved.end()).find("FirstZ"), std::string::npos);
}

// Bob's save of alice's world-writable document in her own folder (in
// place: he may not make files there) is killed as it writes. Alice is told
// at open and by verify-roundtrip, from a mark on the document itself.
// Then a small file is copied over the document (the same file): bob's
// next open offers no restore and says the document was written since.
TEST(PtySavePlaces, AColleaguesKilledSaveIsShownToTheOwnerAndALaterSaveIsNeverUndone) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh", "cp"});
    Place place;
    write_file(place.dir.file("big.md"), big_markdown(20'000'000, "Report"));
    const RunResult converted = run_program({"save-copy", place.dir.file("big.md"), place.dir.file("big.wp")});
    ASSERT_EQ(converted.exit_status, 0) << converted.err;
    const std::string doc = place.put("big.wp", read_file(place.dir.file("big.wp")), kAlice, kAlice, 0666);
    const PtyOptions bob = place.edit(kBobIds, "big.wp", place.home(kBob));
    const PtyOptions alice = place.edit(kAliceIds, "big.wp", place.home(kAlice));
    place.share(kAlice, kAlice, 0755);
    {
        PtySession session(bob);
        ASSERT_TRUE(session.wait_for(on_status_line("Ready"))) << session.screen_text() << session.standard_error();
        session.keys("x");
        ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.rows().front().starts_with("x"); }))
            << session.screen_text();
        KillOnChange kill(doc, IN_MODIFY, session.pid());
        session.keys("<Ctrl-s>");
        EXPECT_EQ(session.wait_exit().signal, SIGKILL);
        EXPECT_TRUE(kill.fired());
    }
    EXPECT_TRUE(place.companions().empty());
    const std::string warning = "a save of this document by user 2102 at ";
    {
        PtySession session(alice);
        ASSERT_TRUE(session.wait_for(on_status_line(warning))) << session.screen_text() << session.standard_error();
        session.keys("<F7>");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    }
    RunOptions as_alice;
    as_alice.program = "setpriv";
    as_alice.working_directory = place.folder;
    as_alice.env = {"HOME=" + place.home(kAlice)};
    const RunResult verified = run_program({"--reuid=2101", "--regid=2101", "--groups=2101,2200", "--",
                                            place.folder + "/velloc-tessaron", "verify-roundtrip", "big.wp"},
                                           as_alice);
    EXPECT_NE(verified.err.find("\twarning: big.wp: " + warning), std::string::npos) << verified.err;

    const std::string letter = place.dir.file("letter.wp");
    write_file(letter, corpus_file());
    RunOptions cp;
    cp.program = "cp";
    const RunResult copied = run_program({letter, doc}, cp);
    ASSERT_EQ(copied.exit_status, 0) << copied.err;
    PtySession session(bob);
    ASSERT_TRUE(session.wait_for(on_status_line("and it was written whole since, at "))) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("R restores"), std::string::npos) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("Recovery snapshot found"), std::string::npos) << session.screen_text();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    EXPECT_EQ(read_file(doc), corpus_file());
}

// Bob's save of alice's document in a team folder is killed during its
// sync: the document is whole, and his next open drops the record without
// a word and takes away the notice it left beside the document. The sync is
// held until the kill, so the kill cannot come after the save is done.
TEST(PtySavePlaces, ARecordDroppedAsWholeTakesItsNoticeAway) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh"});
    Place place;
    const Bytes original = big_markdown(20'000'000, "Report");
    const std::string doc = place.put("big.md", original, kAlice, kTeam, 0664);
    const PtyOptions bob = place.edit(kBobIds, "big.md", place.home(kBob));
    place.share(0, kTeam, 02775);
    {
        PtyOptions held = bob;
        const char* given = std::getenv("ASAN_OPTIONS");
        const std::string asan = given && *given ? std::string(given) + ":" : std::string();
        held.env.push_back("LD_PRELOAD=" VT_HOLD_SYNC);
        held.env.push_back("ASAN_OPTIONS=" + asan + "verify_asan_link_order=0");
        held.env.push_back("VT_HOLD_SYNC=big.md");
        PtySession session(held);
        ASSERT_TRUE(session.wait_for(on_status_line("Markdown (lossy"))) << session.screen_text();
        session.keys("<Delete>");
        ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.rows().front().starts_with("eport"); }))
            << session.screen_text();
        const std::uintmax_t length = original.size() - 1;
        KillOnChange kill(doc, IN_MODIFY, session.pid(), "", [&doc, length] {
            std::error_code error;
            return fs::file_size(doc, error) == length;
        });
        session.keys("<Ctrl-s>");
        EXPECT_EQ(session.wait_exit().signal, SIGKILL);
        ASSERT_TRUE(kill.fired());
    }
    const auto notices = place.companions();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(".ru51-writing-"), std::string::npos) << notices[0];
    PtySession session(bob);
    ASSERT_TRUE(session.wait_for(on_status_line("Markdown (lossy"))) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("interrupted"), std::string::npos) << session.screen_text();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    EXPECT_TRUE(place.companions().empty());
}

}  // namespace
}  // namespace vt::test
