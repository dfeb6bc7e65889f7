// The program itself with files that need care: a read-only document saved
// by a user without root, a name of 255 bytes whose snapshot survives a
// kill -9, and a PDF export cancelled while a stand-in lualatex runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/harness/pty_session.hpp"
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
    const std::string program = dir.file("velloc-tessaron");
    fs::copy_file(program_path(), program);
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const std::string doc = dir.file("doc.wp");
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    write_file(doc, original);
    ASSERT_EQ(::chmod(doc.c_str(), 0444), 0);
    require_programs({"setpriv", "sh", "tty"});

    // The terminal is handed to that user too (the program opens it by name).
    PtyOptions options = in_folder(dir, {"-c",
                                         "chown 65534 \"$(tty)\" && exec setpriv --reuid=65534 --regid=65534 "
                                         "--clear-groups -- \"$0\" edit doc.wp",
                                         program});
    options.other_program = "sh";
    options.env.push_back("HOME=" + dir.path());
    options.env.push_back("XDG_CACHE_HOME=" + dir.path());
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_text("Ready")) << session.screen_text() << session.standard_error();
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

TEST(PtyFiles, ALongNameKeepsItsSnapshotThroughAKill) {
    TempDir dir;
    const std::string name = std::string(252, 'n') + ".wp";
    const Bytes original = read_file(data_path("corpus/testWordPerfect_51_52.doc"));
    write_file(dir.file(name), original);
    {
        PtySession session(in_folder(dir, {"edit", name}));
        ASSERT_TRUE(session.wait_for_text("Ready")) << session.screen_text();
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
    ASSERT_TRUE(session.wait_for_text("Ready")) << session.screen_text();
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

}  // namespace
}  // namespace vt::test
