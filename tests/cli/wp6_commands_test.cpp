// WP 6.0 files through the command line: the hand-built documents and the
// real files without undo history save back byte for byte, pass the
// round-trip check and are reported by inspect; the real WP 6.x files that
// hold undo history are refused with the reader's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/stub_programs.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using test::run_program;

// Paths are relative to the test data folder. Every entry must be a file the program agrees to
// open and save, because the test below expects exit status 0 from both commands; a file with undo
// history belongs in the refusal test at the end instead.
const char* const kFixtures[] = {"wp6/text.wpd",
                                 "wp6/format.wpd",
                                 "wp6/pictures.wpd",
                                 "wp6/line_ends.wpd",
                                 "wp6/index_after_header.wpd",
                                 "wp6/notes.wpd",
                                 "corpus/feature_test.wpd",
                                 "corpus/reiskosten.wpd"};

// Each file is checked in two independent ways: the test compares the saved copy with the original
// itself, and then the program judges its own round trip on the untouched input.
TEST(Wp6Commands, SaveCopyAndVerifyRoundtripKeepEveryByte) {
    for (const char* name : kFixtures) {
        const Bytes original = test::read_file(test::data_path(name));
        test::TempDir dir;
        // The fixture is copied under a fixed name into a fresh folder that is also the working
        // directory, so the expected messages can name files without a path and the same text fits
        // every fixture.
        test::write_file(dir.file("in.wpd"), original);

        auto copied = run_program({"save-copy", "in.wpd", "out.wpd"}, {}, dir.path());
        EXPECT_EQ(copied.exit_status, 0) << name << ": " << copied.err;
        EXPECT_EQ(copied.out, "saved out.wpd\n") << name;
        // The message and the exit status alone would not show a changed byte, so the files are
        // compared whole.
        EXPECT_EQ(test::read_file(dir.file("out.wpd")), original) << name;

        auto verified = run_program({"verify-roundtrip", "in.wpd"}, {}, dir.path());
        EXPECT_EQ(verified.exit_status, 0) << name << ": " << verified.err;
        // The count is the size of the whole file, prefix included: for text.wpd, whose inspect
        // report below gives a length of 793, the line must end in "793 bytes".
        EXPECT_EQ(verified.out, "byte-identical full no-op round trip: " + std::to_string(original.size()) + " bytes\n")
            << name;
    }
}

// The whole of standard output is compared, so adding, dropping or rewording one line of the
// report means updating every case here.
TEST(Wp6Commands, InspectReportsTheWp6Lines) {
    struct Case {
        const char* name;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"text.wpd",
         "path: in.wpd\nlength: 793\ndocument offset: 654\nreserved word: 512\nproduct type: 1\nfile type: 10\n"
         "version bytes: 2.1\nencryption: 0\nrecognized document type: true\n"
         "document parser: WP 6.0 (validated framing; unsupported codes retained)\neditable elements: 64\n"
         "prefix packets: 3\nformatting codes: 0\nequations: 0\n"
         "initial page: Letter 8.500\u00D711.000 in (Letter fallback)\n"
         "initial margins: L 1.000 R 1.000 T 1.000 B 1.000 in\ninitial justification: Full\ninitial tab stops: 0\n"
         "initial font: Courier 12.00 pt\n"},
        {"format.wpd",
         "path: in.wpd\nlength: 925\ndocument offset: 712\nreserved word: 512\nproduct type: 1\nfile type: 10\n"
         "version bytes: 2.1\nencryption: 0\nrecognized document type: true\n"
         "document parser: WP 6.0 (validated framing; unsupported codes retained)\neditable elements: 25\n"
         "prefix packets: 4\nformatting codes: 10\nequations: 0\n"
         "initial page: Letter 8.500\u00D711.000 in (Letter fallback)\n"
         "initial margins: L 1.500 R 1.000 T 0.833 B 0.750 in\ninitial justification: Center\ninitial tab stops: 0\n"
         "initial font: Helvetica 24.00 pt\n"},
        // An older header: the index offset 0, the index read at 16.
        {"index_after_header.wpd",
         "path: in.wpd\nlength: 221\ndocument offset: 158\nreserved word: 0\nproduct type: 1\nfile type: 10\n"
         "version bytes: 2.0\nencryption: 0\nrecognized document type: true\n"
         "document parser: WP 6.0 (validated framing; unsupported codes retained)\neditable elements: 25\n"
         "prefix packets: 3\nformatting codes: 0\nequations: 0\n"
         "initial page: Letter 8.500\u00D711.000 in (Letter fallback)\n"
         "initial margins: L 1.000 R 1.000 T 1.000 B 1.000 in\ninitial justification: Full\ninitial tab stops: 0\n"
         "initial font: Courier 12.00 pt\n"},
        {"pictures.wpd",
         "path: in.wpd\nlength: 5856\ndocument offset: 5646\nreserved word: 512\nproduct type: 1\nfile type: 10\n"
         "version bytes: 2.0\nencryption: 0\nrecognized document type: true\n"
         "document parser: WP 6.0 (validated framing; unsupported codes retained)\neditable elements: 13\n"
         "prefix packets: 6\nformatting codes: 0\nequations: 0\n"
         "initial page: Letter 8.500\u00D711.000 in (Letter fallback)\n"
         "initial margins: L 1.000 R 1.000 T 1.000 B 1.000 in\ninitial justification: Full\ninitial tab stops: 0\n"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        test::write_file(dir.file("in.wpd"), test::read_file(test::data_path(std::string("wp6/") + c.name)));
        auto r = run_program({"inspect", "in.wpd"}, {}, dir.path());
        EXPECT_EQ(r.exit_status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }
}

// Headers, footers and notes a WP 6.x file keeps as codes, whose text
// neither export writes, are named by both.
TEST(Wp6Commands, ExportsNameTheHeadersFootersAndNotesTheyLeaveOut) {
    // One phrase serves both exports, which differ only in the words around it. Kinds with a count
    // of zero are not listed, and the noun follows the count: "4 footnotes" but "1 endnote".
    struct Case {
        const char* name;
        std::string left_out;
    };
    const Case cases[] = {
        {"wp6/notes.wpd", "4 footnotes, 1 endnote, 1 header, 1 footer"},
        {"corpus/reiskosten.wpd", "1 header"},
    };
    test::StubPrograms stubs;
    // The stub stands in for the typesetter, so this test needs no TeX installation. It relies on
    // the program passing the output folder as the fifth argument and expecting document.pdf
    // there; a change to the order of those arguments must be made here too. In printf, %% gives
    // one percent sign, so the file starts with %PDF-1.4.
    stubs.add("lualatex", "printf '%%PDF-1.4 stub' > \"$5/document.pdf\"");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::write_file(dir.file("in.wpd"), test::read_file(test::data_path(c.name)));
        // The .md ending selects Markdown; the same command with out.wpd writes a WP file in the
        // first test. Leaving text out is a notice on standard error, not a failure, so the status
        // stays 0.
        const auto markdown = run_program({"save-copy", "in.wpd", "out.md"}, {}, dir.path());
        EXPECT_EQ(markdown.exit_status, 0) << markdown.err;
        // The line breaks on both sides pin the list to a whole line: with "1 header" expected, a
        // report of "1 header, 1 footer" would not match.
        EXPECT_NE(markdown.err.find("\nLeft out of the Markdown: " + c.left_out + "\n"), std::string::npos)
            << markdown.err;
        // PATH makes the program find the stub, and TMPDIR points temporary files at the test's
        // own folder.
        const auto pdf = run_program({"export-pdf", "in.wpd", "out.pdf"},
                                     {"PATH=" + stubs.path_value(), "TMPDIR=" + dir.path()}, dir.path());
        EXPECT_EQ(pdf.exit_status, 0) << pdf.err;
        EXPECT_NE(pdf.err.find("export warning: Left out of this export: " + c.left_out +
                               " (kept as WP 6.x codes in WP saves).\n"),
                  std::string::npos)
            << pdf.err;
    }
}

TEST(Wp6Commands, FilesWithUndoHistoryAreRefused) {
    // This is all of standard error, program name and final line break included, so a further
    // warning beside it would fail the test.
    const std::string refusal = "velloc-tessaron: WP 6.0 documents with embedded undo history are not editable yet\n";
    for (const char* name : {"TOPOPREC.WPD", "testWordPerfect_6_61.wpd"}) {
        test::TempDir dir;
        test::write_file(dir.file("in.wpd"), test::read_file(test::data_path(std::string("corpus/") + name)));
        // The vector type is spelled out because a range-for cannot deduce a type from nested
        // braces.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"inspect", "in.wpd"}, {"save-copy", "in.wpd", "out.wpd"}, {"verify-roundtrip", "in.wpd"}}) {
            auto r = run_program(args, {}, dir.path());
            EXPECT_EQ(r.exit_status, 1) << name << " " << args[0];
            // Empty output shows that the refusal comes before anything is printed: inspect must
            // not start a report and then fail.
            EXPECT_EQ(r.out, "") << name << " " << args[0];
            EXPECT_EQ(r.err, refusal) << name << " " << args[0];
        }
    }
}

}  // namespace
}  // namespace vt
