// The editor killed while a save writes over the document's own bytes (a
// user who may write the document but not its folder), at the moment the
// document starts to change and at random moments, for a 20 MB WP 5.1 and
// Markdown document: the document is left old or new, or the next open
// says the save was interrupted and R restores the version before it. A
// document too damaged to open is still offered its backup. Snapshots of a
// document in such a folder go to the user's own folder and are offered
// after a kill; a snapshot planted as a hard link is refused. The other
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
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "editor/harness/pty_session.hpp"
#include "support/interrupted_save.hpp"
#include "support/kill_on_change.hpp"
#include "support/test_support.hpp"
#include "support/waits.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uid_t kAlice = 2101;
constexpr gid_t kTeam = 2200;
const std::string kAliceIds = "--reuid=2101 --regid=2101 --groups=2101,2200";
constexpr std::string_view kInterrupted =
    "the last save of this document was interrupted; R restores the version before it from ";

// Whether the status row (the last) holds the text.
auto on_status_line(std::string text) {
    return [text](const ScreenModel& screen) { return screen.rows().back().find(text) != std::string::npos; };
}

// A folder of root's that alice may not write, her document in it, and a
// home of hers for her own folders.
struct AlicesDocument {
    TempDir dir;
    TempDir home;
    std::string folder;
    std::string name;
    std::string path;

    explicit AlicesDocument(const std::string& file_name) : folder(dir.file("shared")), name(file_name) {
        EXPECT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        EXPECT_EQ(::chmod(home.path().c_str(), 0777), 0);
        fs::create_directory(folder);
        path = folder + "/" + name;
    }
    void put(const Bytes& bytes) const {
        write_file(path, bytes);
        EXPECT_EQ(::chown(path.c_str(), kAlice, kAlice), 0);
        EXPECT_EQ(::chmod(path.c_str(), 0644), 0);
    }
    PtyOptions edit() const {
        // Without graphics: no probe's status can replace the save's.
        PtyOptions options = as_user(kAliceIds, folder, {"edit", "--no-graphics", name}, home.path());
        options.columns = 200;
        options.rows = 30;
        return options;
    }
    std::string own_folder() const { return home.path() + "/.local/state/ru51"; }
};

std::string first_status(const std::string& name) { return name.ends_with(".md") ? "Markdown (lossy" : "Ready"; }

// About 20 MB of Markdown paragraphs.
Bytes big_markdown(std::size_t size) {
    std::string text;
    text.reserve(size + 100);
    for (int i = 0; text.size() < size; ++i) {
        text += "Paragraph " + std::to_string(i) + " of a long report, with words enough to fill a line or two.\n\n";
    }
    return Bytes(text.begin(), text.end());
}

// Opens the document as alice and answers what is asked: after a kill that
// left it other than `old_bytes`, the question about the interrupted save
// (required where it is neither old nor new), answered with R; else none.
void reopen_and_check(const AlicesDocument& doc, const Bytes& old_bytes, const Bytes& new_bytes) {
    const Bytes now = read_file(doc.path);
    const bool mixed = now != old_bytes && now != new_bytes;
    PtySession session(doc.edit());
    const std::string ready = first_status(doc.name);
    ASSERT_TRUE(session.wait_for([&](const ScreenModel& screen) {
        return on_status_line(ready)(screen) || on_status_line(std::string(kInterrupted))(screen);
    })) << session.screen_text()
        << session.standard_error();
    const bool asked = session.screen_text().find(kInterrupted) != std::string::npos;
    // A document left new may still be asked about (killed before the
    // record went); one left old never, one left mixed always.
    if (now == old_bytes) {
        EXPECT_FALSE(asked) << session.screen_text();
    }
    if (mixed) {
        EXPECT_TRUE(asked) << session.screen_text();
    }
    if (asked) {
        EXPECT_NE(session.screen_text().find(doc.own_folder() + "/backups/"), std::string::npos)
            << session.screen_text();
        session.keys("r");
        ASSERT_TRUE(session.wait_for(on_status_line("Restored " + doc.name + " from "))) << session.screen_text();
        EXPECT_EQ(read_file(doc.path), old_bytes);
    }
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    // Nothing is left to ask about.
    std::size_t records = 0;
    for (const auto& entry : fs::recursive_directory_iterator(doc.own_folder())) {
        // A record's own temporary file, left by a kill while the record
        // was written, asks nothing; the next save clears it.
        const std::string name = entry.path().filename().string();
        if (name.find(".ru51-saving-") != std::string::npos && name.find(".ru51-tmp-") == std::string::npos) {
            ++records;
        }
    }
    EXPECT_EQ(records, 0u);
}

// Types at the start and saves; gives the time from Ctrl-S to "Saved".
Clock::duration save_whole(const AlicesDocument& doc) {
    PtySession session(doc.edit());
    EXPECT_TRUE(session.wait_for(on_status_line(first_status(doc.name)))) << session.screen_text();
    session.keys("x");
    EXPECT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.rows().front().starts_with("x"); }))
        << session.screen_text();
    const auto start = Clock::now();
    session.keys("<Ctrl-s>");
    EXPECT_TRUE(session.wait_for(on_status_line("Saved " + doc.name))) << session.screen_text();
    const auto took = Clock::now() - start;
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
    return took;
}

// When a save is killed: as its record appears (right before the first
// byte of the document is written) or a little after, at the end of the
// first write to the document, or after a delay from Ctrl-S.
struct KillMoment {
    enum Kind { RecordAppears, FirstWriteEnds, After } kind = After;
    Clock::duration delay{};
};

void save_killed(const AlicesDocument& doc, KillMoment moment) {
    PtySession session(doc.edit());
    ASSERT_TRUE(session.wait_for(on_status_line(first_status(doc.name)))) << session.screen_text();
    session.keys("x");
    ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.rows().front().starts_with("x"); }))
        << session.screen_text();
    if (moment.kind == KillMoment::After) {
        session.keys("<Ctrl-s>");
        std::this_thread::sleep_for(moment.delay);
        session.signal(SIGKILL);
    } else {
        const bool record = moment.kind == KillMoment::RecordAppears;
        KillOnChange kill(record ? doc.own_folder() + "/recovery" : doc.path, record ? IN_MOVED_TO : IN_MODIFY,
                          session.pid(), record ? ".ru51-saving-" : "", {}, moment.delay);
        session.keys("<Ctrl-s>");
        (void)session.wait_exit();
        EXPECT_TRUE(kill.fired());
    }
    const PtyExit end = session.wait_exit();
    // A kill after the save ended finds the editor still running.
    EXPECT_EQ(end.signal, SIGKILL);
}

TEST(PtyInterruptedSaves, AKillDuringAnInPlaceSaveLeavesTheDocumentWholeOrOffersItsBackup) {
    ASSERT_EQ(::geteuid(), 0u) << "alice's files are made as root";
    require_programs({"setpriv", "sh"});
    const Bytes markdown = big_markdown(20'000'000);
    // The WP 5.1 form of the same text, made by the program.
    TempDir made;
    write_file(made.file("big.md"), markdown);
    const RunResult converted = run_program({"save-copy", made.file("big.md"), made.file("big.wp")});
    ASSERT_EQ(converted.exit_status, 0) << converted.err;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Kills at random moments per format, few to keep the suite short; a
    // longer sweep by hand: VT_RANDOM_KILLS=40 test_editor
    // --gtest_filter=PtyInterruptedSaves.AKill*
    const char* asked_kills = std::getenv("VT_RANDOM_KILLS");
    const int kRandomKills = asked_kills && *asked_kills ? std::atoi(asked_kills) : 1;
    for (const char* name : {"big.wp", "big.md"}) {
        SCOPED_TRACE(name);
        AlicesDocument doc(name);
        const Bytes old_bytes = std::string_view(name) == "big.md" ? markdown : read_file(made.file("big.wp"));
        doc.put(old_bytes);
        const Clock::duration whole = save_whole(doc);
        const Bytes new_bytes = read_file(doc.path);
        ASSERT_NE(new_bytes, old_bytes);
        std::uniform_int_distribution<long long> spread(
            0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
        // The write of 20 MB takes some milliseconds: a kill 2 ms after the
        // record appears mostly comes in the middle of it.
        std::vector<KillMoment> moments = {{KillMoment::RecordAppears, {}},
                                           {KillMoment::RecordAppears, std::chrono::milliseconds(2)},
                                           {KillMoment::FirstWriteEnds, {}}};
        for (int kill = 0; kill < kRandomKills; ++kill) {
            moments.push_back({KillMoment::After, std::chrono::microseconds(spread(random))});
        }
        for (std::size_t round = 0; round < moments.size(); ++round) {
            SCOPED_TRACE(testing::Message()
                         << "round " << round << " of a save of "
                         << std::chrono::duration_cast<std::chrono::milliseconds>(whole).count() << " ms");
            doc.put(old_bytes);
            save_killed(doc, moments[round]);
            const Bytes now = read_file(doc.path);
            SCOPED_TRACE(now == old_bytes ? "left old" : now == new_bytes ? "left new" : "left mixed");
            reopen_and_check(doc, old_bytes, new_bytes);
        }
    }
}

// A kill during the sync of an in-place save leaves the new document whole
// and its record: the next open drops the record without a word. A kill
// during R (itself a save in place) leaves the question as it was: the
// second R gives the version before the first interrupted save.
TEST(PtyInterruptedSaves, AKillDuringTheSyncOrDuringRNeverOffersTheWrongVersion) {
    ASSERT_EQ(::geteuid(), 0u) << "alice's files are made as root";
    require_programs({"setpriv", "sh"});
    AlicesDocument doc("big.md");
    const Bytes old_bytes = big_markdown(20'000'000);
    {
        SCOPED_TRACE("a kill during the sync");
        doc.put(old_bytes);
        PtySession session(doc.edit());
        ASSERT_TRUE(session.wait_for(on_status_line(first_status(doc.name)))) << session.screen_text();
        // One character less: the document is cut to its new length last.
        session.keys("<Delete>");
        ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.rows().front().starts_with("aragraph"); }))
            << session.screen_text();
        const std::string path = doc.path;
        const std::uintmax_t length = old_bytes.size() - 1;
        KillOnChange kill(path, IN_MODIFY, session.pid(), "", [path, length] {
            std::error_code error;
            return fs::file_size(path, error) == length;
        });
        session.keys("<Ctrl-s>");
        EXPECT_EQ(session.wait_exit().signal, SIGKILL);
        ASSERT_TRUE(kill.fired());
        Bytes expected = old_bytes;
        expected.erase(expected.begin());
        ASSERT_EQ(read_file(doc.path), expected);
        PtySession again(doc.edit());
        ASSERT_TRUE(again.wait_for(on_status_line(first_status(doc.name)))) << again.screen_text();
        EXPECT_EQ(again.screen_text().find(kInterrupted), std::string::npos) << again.screen_text();
        again.keys("<F7>");
        EXPECT_EQ(again.wait_exit().status, 0) << again.screen_text();
    }
    SCOPED_TRACE("a kill during R");
    // Each kill lands a moment after a change shows; the save, or R, may not
    // have changed a byte yet or, on a busy machine, have ended whole by then (a whole save drops its record, as
    // above; a whole R leaves the old bytes): such a round is made again.
    std::string first_backup;
    for (int round = 0;; ++round) {
        ASSERT_LT(round, 10) << "every kill landed after the write had ended";
        doc.put(old_bytes);
        save_killed(doc, {KillMoment::FirstWriteEnds, {}});
        // A kill that lands before the first byte changes (the file's length
        // set first shows as a change too) leaves nothing to restore.
        if (read_file(doc.path) == old_bytes) continue;
        // The newest backup so far: the version before the interrupted save.
        std::vector<std::string> backups;
        for (const auto& entry : fs::recursive_directory_iterator(doc.own_folder() + "/backups")) {
            if (entry.is_regular_file()) backups.push_back(entry.path().filename().string());
        }
        ASSERT_FALSE(backups.empty());
        std::sort(backups.begin(), backups.end());
        first_backup = backups.back();
        PtySession session(doc.edit());
        ASSERT_TRUE(session.wait_for([&](const ScreenModel& screen) {
            return on_status_line(std::string(kInterrupted))(screen) || on_status_line(first_status(doc.name))(screen);
        })) << session.screen_text();
        if (session.screen_text().find(kInterrupted) == std::string::npos) {
            session.keys("<F7>");
            EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
            continue;
        }
        KillOnChange kill(doc.path, IN_MODIFY, session.pid());
        session.keys("r");
        EXPECT_EQ(session.wait_exit().signal, SIGKILL);
        EXPECT_TRUE(kill.fired());
        if (read_file(doc.path) != old_bytes) break;
    }
    PtySession session(doc.edit());
    ASSERT_TRUE(session.wait_for(on_status_line(std::string(kInterrupted)))) << session.screen_text();
    EXPECT_TRUE(session.wait_for_text(first_backup)) << session.screen_text();
    session.keys("r");
    ASSERT_TRUE(session.wait_for(on_status_line("Restored " + doc.name + " from "))) << session.screen_text();
    EXPECT_EQ(read_file(doc.path), old_bytes);
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
}

// A document the killed save left too damaged to open: the question names
// why, R restores it and opens it; N leaves it unopened (the editor goes on
// untitled) and the record in place.
TEST(PtyInterruptedSaves, ADocumentThatCannotBeOpenedIsStillOfferedItsBackup) {
    const Bytes old_bytes = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    struct Case {
        const char* keys;
        std::string status;
        bool restored;
    };
    const Case cases[] = {
        {"r", "Restored doc.wp from ", true},
        {"n", "Not opened: doc.wp: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TempDir dir;
        TempDir home;
        const std::string doc = dir.file("doc.wp");
        write_file(doc, old_bytes);
        const Bytes new_bytes = ascii(std::string(old_bytes.size(), 'z'));
        ASSERT_TRUE(kill_save_in_place(doc, old_bytes, new_bytes));
        // Cut short after its first bytes, the header among them.
        const Bytes damaged = part_written(old_bytes, new_bytes, 100);
        write_file(doc, damaged);
        PtyOptions options;
        options.args = {"edit", "doc.wp"};
        options.working_directory = dir.path();
        options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8", "HOME=" + home.path(), "XDG_STATE_HOME"};
        options.columns = 200;
        PtySession session(options);
        ASSERT_TRUE(session.wait_for_text(kInterrupted)) << session.screen_text() << session.standard_error();
        // The question's popup, drawn in the same frame (which may come in
        // more than one read).
        EXPECT_TRUE(session.wait_for_text("The document cannot be opened: ")) << session.screen_text();
        session.keys(c.keys);
        ASSERT_TRUE(session.wait_for(on_status_line(c.status))) << session.screen_text();
        session.keys("<F7>");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
        EXPECT_EQ(read_file(doc), c.restored ? old_bytes : damaged);
    }
}

// Typing in alice's document in a folder she may not write: the snapshot
// goes to her own recovery folder, survives a kill and is offered at the
// next open; saving the recovered text removes it.
TEST(PtyInterruptedSaves, ASnapshotOfADocumentInAFolderThatTakesNoFileIsKeptInTheUsersOwn) {
    ASSERT_EQ(::geteuid(), 0u) << "alice's files are made as root";
    require_programs({"setpriv", "sh"});
    AlicesDocument doc("doc.wp");
    doc.put(read_file(data_path("corpus/testWordPerfect_51_52.doc")));
    const std::string own = doc.own_folder() + "/recovery";
    // Finished snapshots only, not the temporary file of one being written.
    const auto snapshots = [&] {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(own, error)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".ru51-recovery-") != std::string::npos && name.find(".ru51-tmp-") == std::string::npos)
                found.push_back(entry.path());
        }
        return found;
    };
    {
        PtySession session(doc.edit());
        ASSERT_TRUE(session.wait_for_start()) << session.screen_text() << session.standard_error();
        session.keys("Typed before the kill");
        ASSERT_TRUE(session.wait_for_text("Typed before the kill")) << session.screen_text();
        // The periodic snapshot (every thirty seconds while modified).
        ASSERT_TRUE(wait_until([&] { return !snapshots().empty(); })) << session.screen_text();
        EXPECT_EQ(session.screen_text().find("Recovery snapshot failed"), std::string::npos) << session.screen_text();
        session.signal(SIGKILL);
        EXPECT_EQ(session.wait_exit().signal, SIGKILL);
    }
    const auto kept = snapshots();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].filename().string().starts_with("doc.wp~")) << kept[0];
    struct stat status {};
    ASSERT_EQ(::stat(kept[0].c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kAlice);
    PtySession session(doc.edit());
    ASSERT_TRUE(session.wait_for_text("Recovery snapshot found")) << session.screen_text();
    session.keys("r");
    ASSERT_TRUE(session.wait_for_text("Typed before the kill")) << session.screen_text();
    session.keys("<Ctrl-s>");
    ASSERT_TRUE(session.wait_for(on_status_line("Saved doc.wp"))) << session.screen_text();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
    EXPECT_TRUE(snapshots().empty());
    for (const auto& entry : fs::directory_iterator(doc.folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".ru51-"), std::string::npos) << entry.path();
    }
}

// In a shared set-group-id folder, bob links a file of alice's that he may
// write under her document's snapshot name: in a folder others may write
// nothing under that name is hers to trust, so it is neither offered nor
// read.
TEST(PtyInterruptedSaves, ASnapshotPlantedInASharedFolderIsNotRead) {
    ASSERT_EQ(::geteuid(), 0u) << "the users' files are made as root";
    require_programs({"setpriv", "sh", "ln"});
    TempDir dir;
    TempDir home;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(home.path().c_str(), 0777), 0);
    const std::string folder = dir.file("shared");
    fs::create_directory(folder);
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    for (const char* name : {"doc.wp", "notes.wp"}) {
        const std::string path = folder + "/" + name;
        write_file(path, original);
        ASSERT_EQ(::chown(path.c_str(), kAlice, kTeam), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    }
    PtyOptions options = as_user(kAliceIds, folder, {"edit", "doc.wp"}, home.path());
    options.columns = 200;
    ASSERT_EQ(::chown(folder.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    const std::string planted = ".doc.wp.ru51-recovery-1-1.wp";
    // As bob.
    RunOptions as_bob;
    as_bob.working_directory = folder;
    as_bob.program = "setpriv";
    const RunResult linked =
        run_program({"--reuid=2102", "--regid=2102", "--groups=2102,2200", "--", "ln", "notes.wp", planted}, as_bob);
    ASSERT_EQ(linked.exit_status, 0) << linked.err;
    PtySession session(options);
    ASSERT_TRUE(session.wait_for(on_status_line("Equation rendering"))) << session.screen_text()
                                                                        << session.standard_error();
    EXPECT_EQ(session.screen_text().find("Recovery snapshot"), std::string::npos) << session.screen_text();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
    EXPECT_EQ(read_file(folder + "/doc.wp"), original);
}

}  // namespace
}  // namespace vt::test
