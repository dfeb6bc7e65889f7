// Runs the program as a child and checks what each kind of command line
// gives on standard output, standard error and as exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

using test::run_program;

const std::string kVersion = "Velloc Tessaron (velloc-tessaron) 0.1.0\n";

std::string help_fixture() {
    Bytes bytes = test::read_file(test::data_path("cli/help.txt"));
    return std::string(bytes.begin(), bytes.end());
}

std::string failure(const std::string& text) { return "velloc-tessaron: " + text + "\n"; }

struct FailureCase {
    std::vector<std::string> args;
    std::string error;  // the text after "velloc-tessaron: "
};

// Every line that ends in a failure: nothing on standard output, one line on
// standard error, status 1.
const FailureCase kFailures[] = {
    // No arguments, or a first argument that is not UTF-8 (whatever follows):
    // the editor, whose standard input (the null device here) is no
    // terminal.
    {{}, "standard input is not a terminal"},
    {{"\xff"}, "standard input is not a terminal"},
    {{"\xc3", "inspect", "--bogus"}, "standard input is not a terminal"},
    {{"\xff", "-x"}, "standard input is not a terminal"},
    // A lone word that names no subcommand goes to the edit options.
    {{"letter.wp"}, "standard input is not a terminal"},
    {{"Help"}, "standard input is not a terminal"},
    {{""}, "standard input is not a terminal"},
    {{"--kitty"}, "standard input is not a terminal"},
    {{"--no-graphics"}, "standard input is not a terminal"},
    {{"-x"}, "unknown edit option \"-x\""},
    {{"-"}, "unknown edit option \"-\""},
    {{"--graphics"}, "--graphics needs auto, kitty, sixel, braille, or none"},
    {{"--text-sizing"}, "--text-sizing needs auto, on, or off"},
    {{"--theme"}, "--theme needs a preset name or file"},
    {{"--display"}, "--display needs amber, green, white, classic-blue, or epaper"},
    // edit takes every further word as an option or the file.
    {{"edit"}, "standard input is not a terminal"},
    {{"edit", "letter.wp", "--kitty", "--display", "green"}, "standard input is not a terminal"},
    {{"edit", "--help"}, "unknown edit option \"--help\""},
    {{"edit", "a.wp", "b.wp"},
     "usage: velloc-tessaron edit [FILE] [--theme THEME] [--graphics auto|kitty|sixel|braille|none]"},
    {{"edit", "--graphics", "Kitty"}, "--graphics needs auto, kitty, sixel, braille, or none"},
    {{"edit", "--display", "purple"},
     "unknown display \"purple\"; choose amber, green, white, classic-blue, or epaper"},
    // Several words behind one that names no subcommand.
    {{"frobnicate", "x"}, "unknown command \"frobnicate\"; try velloc-tessaron help"},
    {{"letter.wp", "x"}, "unknown command \"letter.wp\"; try velloc-tessaron help"},
    {{"Help", "x"}, "unknown command \"Help\"; try velloc-tessaron help"},
    {{"-x", "y"}, "unknown command \"-x\"; try velloc-tessaron help"},
    {{"", "y"}, "unknown command \"\"; try velloc-tessaron help"},
    {{"say \"hi\"\\", "y"}, "unknown command \"say \\\"hi\\\"\\\\\"; try velloc-tessaron help"},
    {{"a\tb\nc\rd", "y"}, "unknown command \"a\\tb\\nc\\rd\"; try velloc-tessaron help"},
    {{"nul\x1b\x7f", "y"}, "unknown command \"nul\\u{1b}\\u{7f}\"; try velloc-tessaron help"},
    {{"caf\xc3\xa9 \xe2\x80\x94 \xe6\x97\xa5", "y"},
     "unknown command \"caf\xc3\xa9 \xe2\x80\x94 \xe6\x97\xa5\"; try velloc-tessaron help"},
    {{"\xc2\x85\xc2\xa0\xe2\x80\xa8\xe2\x80\x8b", "y"},
     "unknown command \"\\u{85}\\u{a0}\\u{2028}\\u{200b}\"; try velloc-tessaron help"},
    {{"e\xcc\x81", "y"}, "unknown command \"e\\u{301}\"; try velloc-tessaron help"},
    // Usage errors of the subcommands with a fixed word count.
    {{"inspect"}, "usage: velloc-tessaron inspect FILE"},
    {{"inspect", "a", "b"}, "usage: velloc-tessaron inspect FILE"},
    {{"new"}, "usage: velloc-tessaron new FILE"},
    {{"create-demo", "a", "b"}, "usage: velloc-tessaron create-demo FILE"},
    {{"make-probes"}, "usage: velloc-tessaron make-probes NEW_DIRECTORY"},
    {{"save-copy", "a"}, "usage: velloc-tessaron save-copy INPUT NEW_OUTPUT"},
    {{"save-copy", "a", "b", "c"}, "usage: velloc-tessaron save-copy INPUT NEW_OUTPUT"},
    {{"verify-roundtrip"}, "usage: velloc-tessaron verify-roundtrip FILE"},
    {{"export-latex", "a"}, "usage: velloc-tessaron export-latex INPUT OUTPUT"},
    {{"export-pdf", "a"}, "usage: velloc-tessaron export-pdf INPUT OUTPUT"},
    {{"check-theme"}, "usage: velloc-tessaron check-theme FILE"},
    {{"latex-wp"}, "usage: velloc-tessaron latex-wp 'MATH_SOURCE'"},
    {{"latex-wp", "x", "y"}, "usage: velloc-tessaron latex-wp 'MATH_SOURCE'"},
    {{"latex-wp", "\\frac{1}{\xff}"}, "usage: velloc-tessaron latex-wp 'MATH_SOURCE'"},
    {{"equation-latex"}, "usage: velloc-tessaron equation-latex SOURCE"},
    // Missing inputs.
    {{"make-probes", ""}, "No such file or directory (os error 2)"},
    {{"export-latex", "no-such-input.wp", "a.tex"}, "no-such-input.wp: No such file or directory (os error 2)"},
    {{"export-pdf", "no-such-input.wp", "a.pdf"}, "no-such-input.wp: No such file or directory (os error 2)"},
    {{"check-theme", "t.theme"}, "t.theme: No such file or directory (os error 2)"},
};

TEST(CliDispatch, FailuresGoToStandardErrorWithStatusOne) {
    for (const auto& c : kFailures) {
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        auto r = run_program(c.args);
        EXPECT_EQ(r.exit_status, 1) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err, failure(c.error)) << shown;
    }
}

TEST(CliDispatch, HelpIsTheUsageSummaryByteForByte) {
    std::string help = help_fixture();
    ASSERT_EQ(help.size(), 1068u);
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"help"}, {"-h"}, {"--help"}, {"help", "extra", "--bogus"}, {"--help", "\xff"}}) {
        auto r = run_program(args);
        EXPECT_EQ(r.exit_status, 0) << args[0];
        EXPECT_EQ(r.out, help) << args[0];
        EXPECT_EQ(r.err, "") << args[0];
    }
}

TEST(CliDispatch, HelpFixtureHasTheDocumentedShape) {
    // Guards the fixture itself: 22 lines, the second empty, an em dash in
    // the first, every line ended by a line feed.
    std::string help = help_fixture();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < help.size(); ++i) {
        if (help[i] == '\n') {
            lines.push_back(help.substr(start, i - start));
            start = i + 1;
        }
    }
    EXPECT_EQ(start, help.size());
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_NE(lines[0].find("\xe2\x80\x94"), std::string::npos);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[21], "  velloc-tessaron --version");
}

TEST(CliDispatch, VersionIsOneLine) {
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{"--version"}, {"-V"}, {"--version", "help"}, {"-V", "a", "b"}}) {
        auto r = run_program(args);
        EXPECT_EQ(r.exit_status, 0) << args[0];
        EXPECT_EQ(r.out, kVersion) << args[0];
        EXPECT_EQ(r.err, "") << args[0];
    }
}

TEST(CliDispatch, SubcommandWordsAreCaseSensitive) {
    for (std::string word : {"HELP", "-v", "--Version", "Inspect", "EDIT"}) {
        auto r = run_program({word, "x"});
        EXPECT_EQ(r.exit_status, 1) << word;
        EXPECT_EQ(r.err, failure("unknown command \"" + word + "\"; try velloc-tessaron help")) << word;
    }
}

TEST(CliDispatch, FontFoldersNeverAddOutput) {
    // The cartridge folders are read in every run; broken fonts there are
    // skipped silently, even for --version and help.
    test::TempDir fonts;
    test::write_file(fonts.file("broken.ttf"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    test::write_file(fonts.file("broken.license.txt"), Bytes{'x'});
    test::write_file(fonts.file("empty.otf"), Bytes{});
    std::vector<std::string> env = {"RU51_FONT_DIR=" + fonts.path(), "RU51_PRIVATE_FONT_DIR=" + fonts.path()};
    auto version = run_program({"--version"}, env);
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.out, kVersion);
    EXPECT_EQ(version.err, "");
    auto help = run_program({"help"}, env);
    EXPECT_EQ(help.out, help_fixture());
    EXPECT_EQ(help.err, "");
}

TEST(CliDispatch, OutputThatCannotBeWrittenIsAFailure) {
    // The equation commands flush their result before their warnings; a
    // write that failed there is still a failure of the run.
    for (std::string args :
         {"--version", "help", "equation-latex x", "equation-latex 'a OVER'", "latex-wp x", "latex-wp '\\foo'"}) {
        test::TempDir dir;
        std::string err = dir.file("err");
        std::string command = std::string("'") + VT_PROGRAM_PATH + "' " + args + " >/dev/full 2>'" + err + "'";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), 1) << args;
        Bytes text = test::read_file(err);
        EXPECT_EQ(std::string(text.begin(), text.end()),
                  failure("cannot write to standard output: No space left on device (os error 28)"))
            << args;
    }
}

TEST(CliDispatch, LoneThemeOptionReadsThemeFileRelativeToWorkingFolder) {
    test::TempDir dir;
    std::string theme = "name = t\ncanvas = #000000\n";
    test::write_file(dir.file("bad.theme"), Bytes(theme.begin(), theme.end()));
    auto r = run_program({"edit", "--theme", "bad.theme"}, {}, dir.path());
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, failure("theme is missing color role \"text\""));
    auto missing = run_program({"edit", "--theme", "--kitty"}, {}, dir.path());
    EXPECT_EQ(missing.err, failure("--kitty: No such file or directory (os error 2)"));
}

}  // namespace
}  // namespace vt
