// export-latex from the command line: the caveat lines on standard error,
// "wrote" on success, and the guard that keeps the input document from
// being overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/markdown_note.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::run_program;

// Runs export-latex on real documents, on outputs that are the input under another spelling, on a
// missing input and on Markdown. Each test works in a temporary folder and checks both the
// messages and the files left on disk, since a refusal must leave the input intact and a success
// must really write the output. This text is compared with all of standard error, so a refused run
// may print no caveat lines before it.
const std::string kRefused = "velloc-tessaron: export output must not replace the native input document\n";

TEST(ExportLatexCommand, ExportsTheWp5CorpusFiles) {
    for (const char* name : {"testWordPerfect_50.doc", "testWordPerfect_51_52.doc", "HEISE.wp", "SANYIG01.C3P",
                             "fits_WordPerfect5_0.wp", "fits_WordPerfect5_2.wp"}) {
        // A new folder for each document means that out.tex never exists beforehand, so the text
        // read back below comes from this run.
        test::TempDir dir;
        const std::string out = dir.file("out.tex");
        const auto r = run_program({"export-latex", test::data_path(std::string("corpus/") + name), out});
        EXPECT_EQ(r.exit_status, 0) << name << r.err;
        EXPECT_EQ(r.out, "wrote " + out + "\n") << name;
        // Every caveat line comes first, in byte order, the metrics one always.
        EXPECT_NE(r.err.find("export warning: Modern font metrics and pagination are not a WP printer-driver "
                             "facsimile.\n"),
                  std::string::npos)
            << name;
        std::size_t lines = 0;
        // Stepping one past each match lets the next search move on; without it, find would return
        // the same position forever.
        for (std::size_t at = 0; (at = r.err.find("export warning: ", at)) != std::string::npos; ++at) ++lines;
        // As many newlines as caveats means that standard error holds no other line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), static_cast<long>(lines)) << r.err;
        const Bytes tex = test::read_file(out);
        const std::string text(tex.begin(), tex.end());
        EXPECT_NE(text.find("\\begin{document}\n"), std::string::npos) << name;
        // The closing line is 15 bytes long, 14 characters and the newline, so this also shows
        // that nothing follows it.
        EXPECT_EQ(text.substr(text.size() - 15), "\\end{document}\n") << name;
    }
}

TEST(ExportLatexCommand, RefusesAnOutputNamingTheInput) {
    test::TempDir dir;
    const Bytes original = test::read_file(test::data_path("corpus/testWordPerfect_51_52.doc"));
    test::write_file(dir.file("doc.wp"), original);
    // This folder has to exist for the sub/../doc.wp spelling below to resolve to the document.
    fs::create_directory(dir.file("sub"));
    // The link's name has nothing in common with doc.wp, so only following it shows that both are
    // the same file.
    fs::create_symlink(dir.file("doc.wp"), dir.file("link.tex"));
    for (const std::string& output : {dir.file("doc.wp"), dir.path() + "//doc.wp", dir.path() + "/./doc.wp",
                                      dir.path() + "/sub/../doc.wp", dir.file("link.tex")}) {
        const auto r = run_program({"export-latex", dir.file("doc.wp"), output});
        EXPECT_NE(r.exit_status, 0) << output;
        EXPECT_EQ(r.err, kRefused) << output;
        EXPECT_EQ(r.out, "") << output;
    }
    // Relative spellings, compared as written and then resolved.
    const auto relative = run_program({"export-latex", "doc.wp", "./doc.wp"}, {}, dir.path());
    EXPECT_EQ(relative.err, kRefused);
    // A regular file's name with a slash after it does not resolve on POSIX systems, yet the
    // answer must still be the guard's message and not a system error.
    const auto trailing = run_program({"export-latex", "doc.wp", "doc.wp/"}, {}, dir.path());
    EXPECT_EQ(trailing.err, kRefused);
    // Checked after all the refused runs, so a write by any one of them would show here.
    EXPECT_EQ(test::read_file(dir.file("doc.wp")), original);
    // Replacing the output by name would have turned the link into a regular file while leaving
    // the document unchanged.
    EXPECT_TRUE(fs::is_symlink(dir.file("link.tex")));
}

TEST(ExportLatexCommand, LoadFailuresAndOtherOutputs) {
    test::TempDir dir;
    // The output does not exist: only the lexical test applies, then the load fails.
    const auto missing = run_program({"export-latex", dir.file("none.wp"), dir.file("out.tex")});
    EXPECT_NE(missing.exit_status, 0);
    EXPECT_EQ(missing.err, "velloc-tessaron: " + dir.file("none.wp") + ": No such file or directory (os error 2)\n");
    // A failed load must not leave an empty or partial output behind.
    EXPECT_FALSE(fs::exists(dir.file("out.tex")));
    // An existing output that is not the input is replaced.
    test::write_file(dir.file("doc.wp"), test::read_file(test::data_path("corpus/testWordPerfect_50.doc")));
    // The old content is three bytes, so the size check of over 100 bytes below cannot pass unless
    // the file was rewritten.
    test::write_file(dir.file("out.tex"), Bytes{'o', 'l', 'd'});
    const auto replaced = run_program({"export-latex", dir.file("doc.wp"), dir.file("out.tex")});
    EXPECT_EQ(replaced.exit_status, 0) << replaced.err;
    EXPECT_GT(test::read_file(dir.file("out.tex")).size(), 100u);
}

TEST(ExportLatexCommand, MarkdownInputPrintsTheNoteOnceWritten) {
    test::TempDir dir;
    // One line covers three cases: *two* becomes italics, [three] has no link target and keeps its
    // brackets, and $x^2$ becomes inline mathematics with the exponent in braces.
    const std::string markdown = "Plus one *two* [three] $x^2$\n";
    test::write_file(dir.file("in.md"), Bytes(markdown.begin(), markdown.end()));
    const auto r = run_program({"export-latex", dir.file("in.md"), dir.file("out.tex")});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    // Only the end is compared, because caveat lines may come before the note; the note has to be
    // the last thing printed.
    EXPECT_TRUE(r.err.ends_with(std::string(MARKDOWN_LOSS_NOTE) + "\n")) << r.err;
    EXPECT_EQ(r.out, "wrote " + dir.file("out.tex") + "\n");
    const Bytes tex = test::read_file(dir.file("out.tex"));
    const std::string text(tex.begin(), tex.end());
    EXPECT_NE(text.find("Plus one \\textit{two} [three] \\(\\displaystyle x^{2}\\)"), std::string::npos) << text;
}

}  // namespace
}  // namespace vt
