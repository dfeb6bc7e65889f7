// export-pdf from the command line: the real lualatex on the WP 5.x corpus
// files, the guard, the caveat lines and the Markdown note, and a failing
// lualatex's text with its transcript.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/markdown_note.hpp"
#include "support/lualatex_lock.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"
#include "support/waits.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::run_program;

std::size_t caveat_lines(const std::string& err) {
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = err.find("export warning: ", at)) != std::string::npos; ++at) ++lines;
    return lines;
}

// SANYIG01.C3P is left out: its 2456 pages typeset in about 35 s with the
// fresh font cache every run makes, too near the 45-second limit for a busy
// machine; its LaTeX export is checked with the others.
TEST(ExportPdfCommand, TypesetsTheWp5CorpusFiles) {
    const test::LualatexLock one_at_a_time;
    test::TempDir dir;
    fs::create_directory(dir.file("tmp"));
    for (const char* name : {"testWordPerfect_50.doc", "testWordPerfect_51_52.doc", "fits_WordPerfect5_0.wp",
                             "fits_WordPerfect5_2.wp", "HEISE.wp"}) {
        const std::string out = dir.file(std::string(name) + ".pdf");
        const auto run = [&] {
            return run_program({"export-pdf", test::data_path(std::string("corpus/") + name), out},
                               {"TMPDIR=" + dir.file("tmp")});
        };
        auto r = run();
        // On a machine busy with other work a run with a fresh font cache
        // can pass its 45 seconds; such a run is tried once more.
        if (r.err.find(test::kLualatexTimeOut) != std::string::npos) r = run();
        EXPECT_EQ(r.exit_status, 0) << name << r.err;
        EXPECT_EQ(r.out, "wrote " + out + "\n") << name;
        // Standard error holds the caveat lines and nothing else.
        EXPECT_GE(caveat_lines(r.err), 1u) << name;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), static_cast<long>(caveat_lines(r.err))) << r.err;
        const Bytes pdf = test::read_file(out);
        ASSERT_GT(pdf.size(), 1000u) << name;
        EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-") << name;
        // The work folder is gone.
        EXPECT_TRUE(fs::is_empty(dir.file("tmp"))) << name;
    }
}

class ExportPdfWithStub : public ::testing::Test {
  protected:
    test::RunResult run(const std::string& input, const std::string& output) {
        return run_program({"export-pdf", input, output}, {"PATH=" + stubs.path_value(), "TMPDIR=" + temporary.path()});
    }
    test::StubPrograms stubs;
    test::TempDir dir;
    test::TempDir temporary;
};

TEST_F(ExportPdfWithStub, AFailingLualatexPrintsItsTranscript) {
    stubs.add("lualatex", "echo 'This is a stub'; echo '! Undefined control sequence.' >&2; exit 1");
    test::write_file(dir.file("doc.wp"), test::read_file(test::data_path("corpus/testWordPerfect_50.doc")));
    const auto r = run(dir.file("doc.wp"), dir.file("out.pdf"));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    const std::vector<fs::path> left(fs::directory_iterator(temporary.path()), fs::directory_iterator{});
    ASSERT_EQ(left.size(), 1u);
    const std::string expected = "velloc-tessaron: lualatex failed with status Some(1); temporary files are in " +
                                 left[0].string() + "\nThis is a stub\n! Undefined control sequence.\n\n";
    ASSERT_GE(r.err.size(), expected.size());
    EXPECT_EQ(r.err.substr(r.err.size() - expected.size()), expected);
    EXPECT_EQ(
        caveat_lines(r.err.substr(0, r.err.size() - expected.size())),
        static_cast<std::size_t>(std::count(r.err.begin(), r.err.end() - static_cast<long>(expected.size()), '\n')));
    EXPECT_FALSE(fs::exists(dir.file("out.pdf")));
}

TEST_F(ExportPdfWithStub, GuardLoadAndMarkdown) {
    stubs.add("lualatex", "printf '%%PDF-1.4 stub' > \"$5/document.pdf\"");
    const Bytes original = test::read_file(test::data_path("corpus/testWordPerfect_51_52.doc"));
    test::write_file(dir.file("doc.wp"), original);
    // The output names the input: refused, the input unchanged.
    for (const std::string& output : {dir.file("doc.wp"), dir.path() + "/./doc.wp"}) {
        const auto r = run(dir.file("doc.wp"), output);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.err, "velloc-tessaron: export output must not replace the native input document\n");
    }
    EXPECT_EQ(test::read_file(dir.file("doc.wp")), original);
    // A new output name with a missing input: the load fails.
    const auto missing = run(dir.file("none.wp"), dir.file("out.pdf"));
    EXPECT_EQ(missing.err, "velloc-tessaron: " + dir.file("none.wp") + ": No such file or directory (os error 2)\n");
    // Success replaces an existing output.
    test::write_file(dir.file("out.pdf"), Bytes{'o', 'l', 'd'});
    const auto done = run(dir.file("doc.wp"), dir.file("out.pdf"));
    EXPECT_EQ(done.exit_status, 0) << done.err;
    EXPECT_EQ(done.out, "wrote " + dir.file("out.pdf") + "\n");
    const Bytes pdf = test::read_file(dir.file("out.pdf"));
    EXPECT_EQ(std::string(pdf.begin(), pdf.end()), "%PDF-1.4 stub");
    EXPECT_TRUE(fs::is_empty(temporary.path()));
    // Markdown input prints the note once the PDF is written.
    const std::string markdown = "Plus one *two*\n";
    test::write_file(dir.file("in.md"), Bytes(markdown.begin(), markdown.end()));
    const auto md = run(dir.file("in.md"), dir.file("md.pdf"));
    EXPECT_TRUE(md.err.ends_with(std::string(MARKDOWN_LOSS_NOTE) + "\n")) << md.err;
    EXPECT_EQ(md.exit_status, 0) << md.err;
    EXPECT_EQ(md.out, "wrote " + dir.file("md.pdf") + "\n");
}

// An output lualatex's PDF could never be written to is refused before
// anything is loaded or typeset.
TEST_F(ExportPdfWithStub, AnOutputWithoutAPlaceIsRefusedBeforeTypesetting) {
    stubs.add("lualatex", "echo ran > \"" + dir.file("ran") + "\"");
    test::write_file(dir.file("doc.wp"), test::read_file(test::data_path("corpus/testWordPerfect_50.doc")));
    test::write_file(dir.file("file"), Bytes{'x'});
    const std::pair<std::string, std::string> cases[] = {
        {"", "output needs a filename"},
        {dir.path() + "/", "output needs a filename"},
        {dir.file("out.pdf") + "/", "output needs a filename"},
        {dir.file("missing/out.pdf"), dir.file("missing/out.pdf") + ": No such file or directory (os error 2)"},
        {dir.file("file/out.pdf"), dir.file("file/out.pdf") + ": Not a directory (os error 20)"},
    };
    for (const auto& [output, message] : cases) {
        SCOPED_TRACE(output);
        const auto r = run(dir.file("doc.wp"), output);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.err, "velloc-tessaron: " + message + "\n");
        EXPECT_FALSE(fs::exists(dir.file("ran")));
        EXPECT_TRUE(fs::is_empty(temporary.path()));
    }
}

// A first export killed while lualatex fills the font cache (silent for a
// long time, as loading large faces is): its lualatex ends with it. A
// termination ends it at once, its work folder removed; a kill leaves the
// folder, which the next export removes.
TEST_F(ExportPdfWithStub, AKilledFirstExportLeavesNoLualatexBehind) {
    test::write_file(dir.file("doc.wp"), test::read_file(test::data_path("corpus/testWordPerfect_50.doc")));
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        const test::TempDir cache;
        const std::string started = dir.file("started");
        fs::remove(started);
        // Its pid and its source, then silence.
        stubs.add("lualatex", "echo $$ \"$6\" > \"" + started + ".new\"; mv \"" + started + ".new\" \"" + started +
                                  "\"; exec sleep 600");
        std::vector<std::string> args = {VT_PROGRAM_PATH, "export-pdf", dir.file("doc.wp"), dir.file("out.pdf")};
        std::vector<std::string> env = test::environment_with(
            {"PATH=" + stubs.path_value(), "TMPDIR=" + temporary.path(), "XDG_CACHE_HOME=" + cache.path()});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t exporter = -1;
        ASSERT_EQ(::posix_spawn(&exporter, VT_PROGRAM_PATH, &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);

        ASSERT_TRUE(test::wait_until([&] { return fs::exists(started); }));
        std::ifstream in(started);
        long pid = 0;
        std::string source;
        in >> pid >> source;
        EXPECT_EQ(fs::path(source).filename(), "font-cache.tex");
        ::kill(exporter, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(exporter, &status, 0), exporter);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_TRUE(test::wait_until([&] { return test::process_ended(started); }));
        if (signal == SIGTERM) {
            EXPECT_TRUE(fs::is_empty(temporary.path()));
        }
        // The next export removes what the killed one left.
        stubs.add("lualatex", "printf '%%PDF-1.4 stub' > \"$5/document.pdf\"");
        const auto next =
            run_program({"export-pdf", dir.file("doc.wp"), dir.file("out.pdf")},
                        {"PATH=" + stubs.path_value(), "TMPDIR=" + temporary.path(), "XDG_CACHE_HOME=" + cache.path()});
        EXPECT_EQ(next.exit_status, 0) << next.err;
        EXPECT_TRUE(fs::is_empty(temporary.path()));
    }
}

}  // namespace
}  // namespace vt
