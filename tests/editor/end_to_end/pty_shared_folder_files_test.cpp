// Documents in folders a team shares (2775, 3775): nothing the user's saves
// keep beside the document is written or read there, whatever a colleague
// puts under those names; a colleague's interrupted save is named to the
// owner at open (past the graphics probe) and by the command line; and two
// colleagues saving one document at once never both hear "Saved". The
// users run through setpriv.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "document/files/file_identity.hpp"
#include "editor/harness/pty_session.hpp"
#include "support/kill_on_change.hpp"
#include "support/markdown_paragraphs.hpp"
#include "support/team_users.hpp"
#include "support/test_support.hpp"
#include "support/waits.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;


auto on_status_line(std::string text) {
    return [text](const ScreenModel& screen) { return screen.rows().back().find(text) != std::string::npos; };
}

// A folder of root's and the team's with `mode`, and a home for each user.
struct TeamFolder {
    TempDir dir;
    TempDir homes;
    std::string folder;

    explicit TeamFolder() : folder(dir.file("team")) {
        EXPECT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        EXPECT_EQ(::chmod(homes.path().c_str(), 0755), 0);
        fs::create_directory(folder);
    }
    // The program is copied in first, then the folder takes its mode.
    void share(mode_t mode) const {
        EXPECT_EQ(::chown(folder.c_str(), 0, kTeam), 0);
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
    }
    std::string home(uid_t user) const {
        const std::string path = homes.path() + "/" + std::to_string(user);
        fs::create_directories(path);
        EXPECT_EQ(::chown(path.c_str(), user, user), 0);
        EXPECT_EQ(::chmod(path.c_str(), 0700), 0);
        return path;
    }
    std::string put(const std::string& name, const Bytes& bytes, uid_t owner, mode_t mode) const {
        const std::string path = folder + "/" + name;
        write_file(path, bytes);
        EXPECT_EQ(::chown(path.c_str(), owner, kTeam), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }
    PtyOptions edit(const std::string& ids, uid_t user, const std::string& name, bool probe = false) const {
        std::vector<std::string> args{"edit"};
        if (!probe) args.push_back("--no-graphics");
        args.push_back(name);
        PtyOptions options = as_user(ids, folder, args, home(user));
        options.columns = 200;
        options.rows = 30;
        return options;
    }
};

// The names beside the document that hold ".ru51-".
std::vector<std::string> companions(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".ru51-") != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}



// A colleague's plants under the names of alice's records and snapshots:
// a record of alice's (one name, hers) that names her private file as the
// backup of doc.wp, a 0666 file of bob's and a file of alice's whose other
// name went (a link become the only name) as snapshots. Alice opens the
// document: nothing of them is offered, named or read; her snapshot goes
// to her own folder, 0600; her save keeps its backup there.
TEST(PtySharedFolderFiles, NothingBesideTheDocumentIsTakenOrWritten) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh"});
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    for (const mode_t mode : {02775u, 03775u}) {
        SCOPED_TRACE(mode);
        TeamFolder team;
        const std::string doc = team.put("doc.wp", original, kAlice, 0664);
        const std::string secret = team.home(kAlice) + "/secret.wp";
        write_file(secret, ascii("SECRET TEXT OF ALICE"));
        ASSERT_EQ(::chown(secret.c_str(), kAlice, kAlice), 0);
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        const auto identity = identity_of(fs::path(doc));
        ASSERT_TRUE(identity);
        std::string record = "ru51 save in progress 2\n";
        for (const std::string& field :
             {fs::weakly_canonical(doc).string(), secret, std::to_string(identity->device),
              std::to_string(identity->inode), identity->born ? std::to_string(*identity->born) : std::string("-"),
              std::string("5"), std::string("1")}) {
            record += field;
            record += '\0';
        }
        team.put(".doc.wp.ru51-saving-1-4294967295-1", Bytes(record.begin(), record.end()), kAlice, 0600);
        team.put(".doc.wp.ru51-recovery-1-1.wp", ascii("BOB'S TEXT"), kBob, 0666);
        team.put(".doc.wp.ru51-recovery-2-1.wp", original, kAlice, 0664);
        const std::vector<std::string> planted = companions(team.folder);

        PtyOptions options = team.edit(kAliceIds, kAlice, "doc.wp");
        team.share(mode);
        {
            PtySession session(options);
            ASSERT_TRUE(session.wait_for(on_status_line("Ready"))) << session.screen_text() << session.standard_error();
            for (const char* text : {"Recovery snapshot", "interrupted", "secret", "refused"}) {
                EXPECT_EQ(session.screen_text().find(text), std::string::npos) << text << "\n" << session.screen_text();
            }
            session.keys("Typed by alice");
            ASSERT_TRUE(session.wait_for_text("Typed by alice")) << session.screen_text();
            // Leaving without saving writes the snapshot.
            session.keys("<F7>n");
            EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
        }
        EXPECT_EQ(read_file(doc), original);
        EXPECT_EQ(read_file(secret), ascii("SECRET TEXT OF ALICE"));
        EXPECT_EQ(companions(team.folder), planted);
        const auto snapshots = files_below(team.home(kAlice) + "/.local/state/ru51/recovery");
        ASSERT_EQ(snapshots.size(), 1u);
        struct stat status {};
        ASSERT_EQ(::stat(snapshots[0].c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, kAlice);
        EXPECT_EQ(status.st_mode & 07777, 0600u);

        PtySession session(options);
        ASSERT_TRUE(session.wait_for_text("Recovery snapshot found")) << session.screen_text();
        EXPECT_TRUE(session.wait_for_text(snapshots[0].filename().string())) << session.screen_text();
        session.keys("r");
        ASSERT_TRUE(session.wait_for_text("Typed by alice")) << session.screen_text();
        session.keys("<Ctrl-s>");
        ASSERT_TRUE(session.wait_for(on_status_line("Saved doc.wp (WP 5.1); backup in "))) << session.screen_text();
        session.keys("<F7>");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
        EXPECT_EQ(companions(team.folder), planted);
        EXPECT_TRUE(files_below(team.home(kAlice) + "/.local/state/ru51/recovery").empty());
        const auto backups = files_below(team.home(kAlice) + "/.local/state/ru51/backups");
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(read_file(backups[0].string()), original);
        ASSERT_EQ(::stat(doc.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, kAlice);
        EXPECT_EQ(status.st_gid, kTeam);
    }
}

// Bob's save of alice's large group-writable document (written in place:
// a new file could not be hers) is killed as it starts writing. Alice's
// editor says so at open, with the default graphics probe, and still says
// so three seconds later; verify-roundtrip says so too.
TEST(PtySharedFolderFiles, AColleaguesInterruptedSaveIsShownToTheOwner) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh"});
    TeamFolder team;
    write_file(team.dir.file("big.md"), big_markdown(20'000'000, "Report"));
    const RunResult converted = run_program({"save-copy", team.dir.file("big.md"), team.dir.file("big.wp")});
    ASSERT_EQ(converted.exit_status, 0) << converted.err;
    const std::string doc = team.put("big.wp", read_file(team.dir.file("big.wp")), kAlice, 0664);
    const PtyOptions bob = team.edit(kBobIds, kBob, "big.wp");
    const PtyOptions alice = team.edit(kAliceIds, kAlice, "big.wp", true);
    team.share(02775);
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
    const std::string warning = "a save of this document by ";
    const std::string rest = " was interrupted; their backup holds the version before it";
    {
        PtySession session(alice);
        ASSERT_TRUE(session.wait_for(on_status_line(warning))) << session.screen_text() << session.standard_error();
        EXPECT_TRUE(session.wait_for_text(rest)) << session.screen_text();
        const auto shown = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - shown < std::chrono::seconds(3)) {
            (void)session.wait_for([](const ScreenModel&) { return false; }, std::chrono::milliseconds(200));
        }
        EXPECT_TRUE(on_status_line(warning)(session.screen())) << session.screen_text();
        EXPECT_EQ(session.screen_text().find("Equation rendering"), std::string::npos) << session.screen_text();
        session.keys("<F7>");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    }
    RunOptions as_alice;
    as_alice.program = "setpriv";
    as_alice.working_directory = team.folder;
    as_alice.env = {"HOME=" + team.home(kAlice)};
    const RunResult verified = run_program({"--reuid=2101", "--regid=2101", "--groups=2101,2200", "--",
                                            team.folder + "/velloc-tessaron", "verify-roundtrip", "big.wp"},
                                           as_alice);
    EXPECT_NE(verified.err.find("\twarning: big.wp: " + warning), std::string::npos) << verified.err;
    EXPECT_NE(verified.err.find(rest), std::string::npos) << verified.err;
}

// Bob and carol save alice's document in place at the same moment, each
// with a text of their own: never both "Saved"; one that says so finds
// its text in the file.
TEST(PtySharedFolderFiles, TwoEditorsSavingInPlaceAtOnceNeverBothSaySaved) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh"});
    TeamFolder team;
    const std::string doc = team.put("doc.md", big_markdown(8'000'000, "Shared"), kAlice, 0664);
    const PtyOptions bob = team.edit(kBobIds, kBob, "doc.md");
    const PtyOptions carol = team.edit(kCarolIds, kCarol, "doc.md");
    team.share(02775);
    const std::string saved = "Saved doc.md";
    const std::string failed = "Save failed: ";
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        PtySession first(bob);
        PtySession second(carol);
        for (const auto& [session, word] : {std::pair{&first, "BOBWROTE"}, std::pair{&second, "CAROLWROTE"}}) {
            ASSERT_TRUE(session->wait_for(on_status_line("Markdown (lossy"))) << session->screen_text();
            session->keys(word);
            ASSERT_TRUE(session->wait_for_text(word)) << session->screen_text();
        }
        first.keys("<Ctrl-s>");
        second.keys("<Ctrl-s>");
        std::vector<bool> said_saved;
        for (PtySession* session : {&first, &second}) {
            ASSERT_TRUE(session->wait_for(
                [&](const ScreenModel& screen) { return on_status_line(saved)(screen) || on_status_line(failed)(screen); }))
                << session->screen_text();
            said_saved.push_back(on_status_line(saved)(session->screen()));
        }
        EXPECT_FALSE(said_saved[0] && said_saved[1]);
        const Bytes now = read_file(doc);
        const std::string text(now.begin(), now.end());
        for (std::size_t which = 0; which < 2; ++which) {
            if (said_saved[which]) {
                EXPECT_NE(text.find(which == 0 ? "BOBWROTE" : "CAROLWROTE"), std::string::npos);
                EXPECT_EQ(text.find(which == 0 ? "CAROLWROTE" : "BOBWROTE"), std::string::npos);
            }
        }
        for (PtySession* session : {&first, &second}) {
            session->keys("<F7>n");
            EXPECT_EQ(session->wait_exit().status, 0) << session->screen_text();
        }
        // The next trial starts from a whole document again.
        write_file(doc, big_markdown(8'000'000, "Shared"));
    }
}

}  // namespace
}  // namespace vt::test
