// The program itself with files that need care: a read-only document saved
// by a user without root, saves that fail in a folder that user may not
// write and on a full disk, a name of 255 bytes whose snapshot survives a
// kill -9, a PDF export cancelled while a stand-in lualatex runs, List
// Files walked up to the root, and Exit after a Markdown save that left the
// notes out.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "base/io_error.hpp"
#include "document/model/subdocument_counts.hpp"
#include "editor/harness/pty_session.hpp"
#include "export/open/open_document.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"
#include "support/waits.hpp"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

PtyOptions in_folder(const TempDir& dir, std::vector<std::string> args) {
    PtyOptions options;
    options.args = std::move(args);
    options.working_directory = dir.path();
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8"};
    return options;
}

std::vector<fs::path> with_infix(const TempDir& dir, std::string_view infix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().filename().string().find(infix) != std::string::npos) found.push_back(entry.path());
    }
    return found;
}

TEST(PtyFiles, AUserWithoutRootCannotSaveOverAReadOnlyFile) {
    // The program, the folder and the document are made for "nobody": the
    // folder writable, the document mode 0444 and owned by root.
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string doc = dir.file("doc.wp");
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    write_file(doc, original);
    ASSERT_EQ(::chmod(doc.c_str(), 0444), 0);
    require_programs({"setpriv", "sh"});
    PtySession session(as_nobody(dir.path(), {"edit", "doc.wp"}, dir.path()));
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text() << session.standard_error();
    session.keys("x<Ctrl-s>");
    ASSERT_TRUE(session.wait_for_text("Save failed: doc.wp: file is read-only for you")) << session.screen_text() << session.standard_error();
    session.keys("<F7>");
    ASSERT_TRUE(session.wait_for_text("Save changes?")) << session.screen_text();
    session.keys("y");
    // Refused again; the editor stays and Save As works.
    ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) {
        const auto rows = screen.rows();
        return rows.back().find("read-only for you") != std::string::npos;
    })) << session.screen_text();
    session.keys("<F10>copy.wp<Enter>");
    ASSERT_TRUE(session.wait_for_text("Saved copy.wp")) << session.screen_text();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
    EXPECT_EQ(read_file(doc), original);
    struct stat copy {};
    ASSERT_EQ(::stat(dir.file("copy.wp").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_uid, 65534u);
    EXPECT_TRUE(with_infix(dir, ".ru51-backups").empty());
}

// A small file system of its own, mounted for one test and unmounted
// when the value goes away.
class SmallDisk {
  public:
    explicit SmallDisk(const std::string& folder) : folder_(folder) {
        fs::create_directory(folder_);
        mounted_ = std::system(("mount -t tmpfs -o size=256k tmpfs " + shell_quote(folder_) + " 2>/dev/null").c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) (void)std::system(("umount " + shell_quote(folder_)).c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    // Fills what is left of it.
    void fill() const {
        (void)std::system(("dd if=/dev/zero of=" + shell_quote(folder_ + "/filler") + " bs=4k 2>/dev/null").c_str());
    }

  private:
    std::string folder_;
    bool mounted_ = false;
};

// A save that fails, by Ctrl-S, Save As under the same name and Exit then
// Y: the status line begins "Save failed:" and names the file, and the
// recovery snapshot the failed save starts again fails after it without
// taking the save's failure off the line. On a full disk. (A user who may
// write the document but not its folder saves it in place: see
// pty_shared_saves_test.)
TEST(PtyFiles, AFailedSaveNamesItsFileBeforeTheSnapshotsFailure) {
    require_programs({"setpriv", "sh", "mount", "umount", "dd"});
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    struct Case {
        const char* name;
        std::string error;
    };
    const Case cases[] = {
        {"a full disk", IoError::from_errno(ENOSPC).message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TempDir home;
        ASSERT_EQ(::chmod(home.path().c_str(), 0777), 0);
        std::optional<SmallDisk> disk;
        std::string folder = dir.path();
        PtyOptions options;
        folder = dir.file("disk");
        disk.emplace(folder);
        if (!disk->mounted()) GTEST_SKIP() << "this machine refuses to mount a tmpfs: the full disk is not tried";
        // A folder of the user's alone (a tmpfs starts world-writable), so
        // that the snapshot goes beside the document, onto the full disk.
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        write_file(folder + "/doc.wp", original);
        disk->fill();
        options.args = {"edit", "doc.wp"};
        options.working_directory = folder;
        options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8", "HOME=" + home.path(),
                       "XDG_CACHE_HOME=" + home.path()};
        // Wide enough for the whole status.
        options.columns = 220;
        PtySession session(options);
        ASSERT_TRUE(session.wait_for_start()) << session.screen_text() << session.standard_error();
        session.keys("x");
        const std::string failed = "Save failed: doc.wp: " + c.error;
        const std::string both = failed + "; recovery snapshot failed: " + c.error;
        for (const char* keys : {"<Ctrl-s>", "<F10><Enter>", "<F7>y"}) {
            SCOPED_TRACE(keys);
            // The status emptied first (F3 in Save As does), so that each
            // try shows its own.
            session.keys("<F10><F3><F1>");
            ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) {
                return screen.rows().back().find("Save failed") == std::string::npos;
            })) << session.screen_text();
            session.keys(keys);
            const auto on_status_line = [](const std::string& text) {
                return [text](const ScreenModel& screen) { return screen.rows().back().find(text) != std::string::npos; };
            };
            ASSERT_TRUE(session.wait_for(on_status_line(failed))) << session.screen_text() << session.standard_error();
            ASSERT_TRUE(session.wait_for(on_status_line(both))) << session.screen_text();
            if (std::string_view(keys) == "<F10><Enter>") session.keys("<F1>");
        }
        session.keys("<F7>n");
        EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text();
        EXPECT_EQ(read_file(folder + "/doc.wp"), original);
    }
}

TEST(PtyFiles, ALongNameKeepsItsSnapshotThroughAKill) {
    TempDir dir;
    const std::string name = std::string(252, 'n') + ".wp";
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    write_file(dir.file(name), original);
    {
        PtySession session(in_folder(dir, {"edit", name}));
        ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
        session.keys("Typed before the kill");
        ASSERT_TRUE(session.wait_for_text("Typed before the kill")) << session.screen_text();
        // The periodic snapshot (every thirty seconds while modified).
        ASSERT_TRUE(wait_until([&] { return !with_infix(dir, ".ru51-recovery-").empty(); }));
        session.signal(SIGKILL);
        EXPECT_EQ(session.wait_exit().signal, SIGKILL);
    }
    const auto snapshots = with_infix(dir, ".ru51-recovery-");
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_LE(snapshots[0].filename().string().size(), 255u);
    PtySession session(in_folder(dir, {"edit", name}));
    ASSERT_TRUE(session.wait_for_text("Recovery snapshot found")) << session.screen_text();
    session.keys("r");
    ASSERT_TRUE(session.wait_for_text("Typed before the kill")) << session.screen_text();
    session.keys("<Ctrl-s>");
    ASSERT_TRUE(session.wait_for_text("Saved ")) << session.screen_text();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
    EXPECT_EQ(session.standard_error(), "");
    EXPECT_TRUE(with_infix(dir, ".ru51-recovery-").empty());
    const auto backups = with_infix(dir, ".ru51-backups");
    ASSERT_EQ(backups.size(), 1u);
    std::size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(backups[0])) {
        EXPECT_EQ(read_file(entry.path().string()), original);
        ++kept;
    }
    EXPECT_EQ(kept, 1u);
}

TEST(PtyFiles, EscEndsAPdfExportAndTheKeysTypedMeanwhileGoNowhere) {
    TempDir dir;
    StubPrograms stubs;
    const std::string started = dir.file("lualatex.pid");
    const std::string helper = dir.file("helper.pid");
    stubs.add("lualatex", "sleep 600 & echo $! > " + shell_quote(helper) + "\necho $$ > " + shell_quote(started) +
                              "\nwait");
    PtyOptions options = in_folder(dir, {"edit", "doc.wp"});
    options.env.push_back("PATH=" + stubs.path_value());
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    session.keys("Some text<Shift-F7>1");
    ASSERT_TRUE(session.wait_for_text("Typesetting")) << session.screen_text();
    ASSERT_TRUE(wait_until([&] { return fs::exists(started) && fs::exists(helper); }));
    session.keys("abc<Enter>");
    session.keys("<Esc>");
    ASSERT_TRUE(session.wait_for_text("PDF export cancelled")) << session.screen_text();
    EXPECT_TRUE(wait_until([&] { return process_ended(started) && process_ended(helper); }, kPromptly));
    session.keys("!");
    ASSERT_TRUE(session.wait_for_text("Some text!")) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("abc"), std::string::npos) << session.screen_text();
    EXPECT_FALSE(fs::exists(dir.file("doc.pdf")));
    session.keys("<F7>n");
    EXPECT_EQ(session.wait_exit().status, 0);
}

// Whether a row shows the List Files title for exactly this folder.
bool shows_listing_of(const ScreenModel& screen, const std::string& folder) {
    const std::string title = "List Files: " + folder;
    for (const std::string& row : screen.rows()) {
        for (std::size_t at = row.find(title); at != std::string::npos; at = row.find(title, at + 1)) {
            const std::size_t end = at + title.size();
            if (end == row.size() || (row[end] != '.' && row[end] != '/')) return true;
        }
    }
    return false;
}

// List Files walked up from a document opened by a relative path: each
// listing is titled with the path as written, and the root, however many
// ".." name it, offers no parent.
TEST(PtyFiles, ExitAsksAfterAMarkdownSaveLeftTheNotesOut) {
    TempDir dir;
    write_file(dir.file("notes.wpd"), read_file(data_path("wp6/notes.wpd")));
    PtySession session(in_folder(dir, {"edit", "notes.wpd"}));
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text() << session.standard_error();
    session.keys("<F10>x.md<Enter>");
    ASSERT_TRUE(session.wait_for_text("Saved x.md; Left out of the Markdown: 4 footnotes")) << session.screen_text();
    session.keys("<F7>");
    ASSERT_TRUE(session.wait_for_text("Left out of x.md: 4 footnotes, 1 endnote, 1 header, 1 footer"))
        << session.screen_text();
    ASSERT_TRUE(session.wait_for_text("Save as WP?  Y Yes   N No   C Cancel")) << session.screen_text();
    // Y offers Save As on x.wp; saved there, the editor leaves.
    session.keys("y");
    ASSERT_TRUE(session.wait_for_text("> x.wp")) << session.screen_text();
    session.keys("<Enter>");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text() << session.standard_error();
    auto saved = open_document(dir.file("x.wp"));
    ASSERT_TRUE(saved) << saved.error().message();
    EXPECT_EQ(subdocument_count_text(count_subdocuments(saved->document).kept),
              "4 footnotes, 1 endnote, 1 header, 1 footer");
}

// Retrieve of a WP 6.x file whose kept codes a WP 5.1 document could not be
// saved with is refused with its reason; the document still saves.
TEST(PtyFiles, RetrieveRefusesWp6CodesTheDocumentCouldNotSave) {
    TempDir dir;
    write_file(dir.file("notes.wpd"), read_file(data_path("wp6/notes.wpd")));
    PtySession session(in_folder(dir, {"edit", "doc.wp"}));
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text() << session.standard_error();
    session.keys("typed<Shift-F10>notes.wpd<Enter>");
    ASSERT_TRUE(session.wait_for_text("Retrieve refused: WP 6.0 code at element 5"))
        << session.screen_text();
    session.keys("<Ctrl-s>");
    ASSERT_TRUE(session.wait_for_text("Saved")) << session.screen_text();
    session.keys("<F7>n");
    EXPECT_EQ(session.wait_exit().status, 0) << session.screen_text() << session.standard_error();
    auto saved = open_document(dir.file("doc.wp"));
    ASSERT_TRUE(saved) << saved.error().message();
    EXPECT_EQ(saved->document.elements.size(), 5u);
}

TEST(PtyFiles, ListFilesWalksUpToTheRootAndNoFurther) {
    TempDir dir;
    fs::create_directory(dir.file("w"));
    write_file(dir.file("w/doc.wp"), read_file(data_path("corpus/testWordPerfect_51_52.doc")));
    std::size_t depth = 0;
    for (const auto& part : fs::canonical(dir.path()).relative_path()) {
        if (!part.empty()) ++depth;
    }
    PtyOptions options = in_folder(dir, {"edit", "w/doc.wp"});
    options.rows = 40;
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    session.keys("<F5>");
    std::vector<std::string> titles = {"w", "."};
    std::string up = "..";
    for (std::size_t i = 0; i < depth; ++i, up = "../" + up) titles.push_back(up);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        ASSERT_TRUE(session.wait_for([&](const ScreenModel& screen) { return shows_listing_of(screen, titles[i]); }))
            << session.screen_text();
        const bool root = i + 1 == titles.size();
        // The parent is the first entry, selected; the root has none.
        EXPECT_EQ(session.screen_text().find("> ../") != std::string::npos, !root && i > 0) << session.screen_text();
        if (!root) session.keys("<Home><Enter>");
    }
    session.keys("<F1><F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
}

}  // namespace
}  // namespace vt::test
