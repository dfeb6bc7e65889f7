// The document subcommands run as a child: new, create-demo, save-copy,
// inspect and verify-roundtrip, their outputs, their refusals and what they
// leave on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "base/utf8.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "export/open/open_document.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using test::run_program;

const std::string kNote =
    "Markdown is lossy: page/font settings, tables, native codes and exact Markdown syntax are not preserved; "
    "unknown math is retained as LATEXHEX\n";

// Builds the whole line expected on standard error. The cases compare it with plain equality, so a
// second line, a missing prefix or a missing line feed fails the test as surely as a wrong
// message.
std::string failure(const std::string& text) { return "velloc-tessaron: " + text + "\n"; }

// Copies the view into an owned vector because callers append to it or overwrite its bytes. The
// result is 76 bytes long, the length that the inspect and verify-roundtrip expectations below
// spell out.
Bytes blank() {
    ByteView view = blank_ru51_bytes();
    return Bytes(view.begin(), view.end());
}

// The parameter is a std::string, so a literal passed here ends at its first zero byte. Test data
// that needs an embedded zero has to be built as Bytes instead.
Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The blank file with a document area behind its prefix.
Bytes blank_with_area(const Bytes& area) {
    // The blank file's document offset is 76, which is also its length. Bytes added at the end
    // therefore land exactly where the document area starts, and no header field has to be
    // patched.
    Bytes file = blank();
    file.insert(file.end(), area.begin(), area.end());
    return file;
}

// Overwrites bytes in place from offset at, so the length stays 76. There is no bounds check: at
// plus the number of bytes must stay within the file. The offsets used below are 4 for the
// document offset (four bytes, low byte first), 10 and 11 for the two version bytes, 12 for the
// encryption word and 14 for the reserved word.
Bytes blank_with_header(std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    Bytes file = blank();
    std::size_t i = at;
    for (std::uint8_t b : bytes) file[i++] = b;
    return file;
}

// Produces a paper size function through the program's own encoder, so the tests need no
// hand-written code bytes. Width and height count 1/1200 inch: 9921 by 14031 comes out in the
// inspect report as 8.268 by 11.693 inches.
Bytes paper_code(const char* name, std::uint16_t width, std::uint16_t height) {
    format_kind::PaperSize paper;
    paper.name = std::string(name);
    paper.orientation = PaperOrientation::from_byte(1);
    paper.width = width;
    paper.height = height;
    auto code = format_function_code(paper);
    // An ASSERT macro cannot be used here because it returns void from a function that has a
    // result. A failed encode is recorded and the caller goes on with empty bytes.
    EXPECT_TRUE(code);
    return code ? code->raw : Bytes{};
}

// One run in a fresh folder holding the given files; it is the child's
// working folder, so relative names appear in messages as given.
struct CommandCase {
    // Printed with each failed check, since the cases of one test share the same source lines and
    // could not be told apart otherwise.
    std::string title;
    // Written before the run and read back after it, so an entry is both the input and the proof
    // that the command left it alone.
    std::vector<std::pair<std::string, Bytes>> files;
    std::vector<std::string> args;
    int status;
    // The complete text of standard output, compared exactly. An empty string means that the
    // command must print nothing there.
    std::string out;
    std::string err;
};

// Runs every case in its own temporary folder, so an output left by one case cannot make the next
// one fail with "File exists". The checks are EXPECT, not ASSERT, so one bad case does not hide
// the results of those after it.
void run_cases(const std::vector<CommandCase>& cases) {
    for (const auto& c : cases) {
        test::TempDir dir;
        for (const auto& [name, bytes] : c.files) test::write_file(dir.file(name), bytes);
        // The folder is passed as the child's working folder and the arguments stay relative. The
        // expected messages can then be fixed strings, free of the random temporary path.
        auto r = run_program(c.args, {}, dir.path());
        EXPECT_EQ(r.exit_status, c.status) << c.title;
        EXPECT_EQ(r.out, c.out) << c.title;
        EXPECT_EQ(r.err, c.err) << c.title;
        // Input files are never changed.
        for (const auto& [name, bytes] : c.files) EXPECT_EQ(test::read_file(dir.file(name)), bytes) << c.title;
    }
}

// Two kinds of message appear here. A failed system call is reported as the path as typed, the
// system's text and the error number, while a complaint about the content of a file stands alone
// without a name. Both end with status 1 and leave standard output empty.
TEST(DocumentCommands, RefusalsNameTheirCause) {
    // An ordinary readable document. Where it is the input or the existing output, a refusal must
    // come from the destination or the path and not from the bytes in the file.
    const Bytes doc = blank_with_area(text_bytes("Hello\n"));
    // In messages each undecodable byte of a name becomes U+FFFD, ef bf bd, so "\xff\xfe" shows
    // two of them. For inspect and save-copy the ending .md selects the Markdown reader: n.md
    // holds valid WP bytes, yet fails as UTF-8 at index 0 because the file starts with ff. In
    // "ab\xc3(" the byte c3 wants a continuation byte and gets a parenthesis, hence index 2.
    // verify-roundtrip ignores the ending and reports the first four bytes of "# A " as 23 20 41
    // 20. The encryption cases set one byte of the word each, so either byte alone must count.
    run_cases({
        {"new over an existing file",
         {{"a.wp", doc}},
         {"new", "a.wp"},
         1,
         "",
         failure("a.wp: File exists (os error 17)")},
        {"create-demo over an existing file",
         {{"a.wp", doc}},
         {"create-demo", "a.wp"},
         1,
         "",
         failure("a.wp: File exists (os error 17)")},
        {"new in a missing folder",
         {},
         {"new", "no/a.wp"},
         1,
         "",
         failure("no/a.wp: No such file or directory (os error 2)")},
        {"new with an invalid UTF-8 name in a missing folder",
         {},
         {"new", "no/\xff\xfe.wp"},
         1,
         "",
         failure("no/\xef\xbf\xbd\xef\xbf\xbd.wp: No such file or directory (os error 2)")},
        {"new under a file",
         {{"a.wp", doc}},
         {"new", "a.wp/b.wp"},
         1,
         "",
         failure("a.wp/b.wp: Not a directory (os error 20)")},
        {"save-copy of a missing input",
         {},
         {"save-copy", "in.wp", "out.wp"},
         1,
         "",
         failure("in.wp: No such file or directory (os error 2)")},
        {"save-copy of a missing input with an invalid UTF-8 name",
         {},
         {"save-copy", "\xff.wp", "out.wp"},
         1,
         "",
         failure("\xef\xbf\xbd.wp: No such file or directory (os error 2)")},
        {"save-copy onto an existing output",
         {{"in.wp", doc}, {"out.wp", text_bytes("keep")}},
         {"save-copy", "in.wp", "out.wp"},
         1,
         "",
         failure("out.wp: file changed on disk or destination already exists; save under a new name")},
        {"save-copy onto itself",
         {{"in.wp", doc}},
         {"save-copy", "in.wp", "in.wp"},
         1,
         "",
         failure("in.wp: file changed on disk or destination already exists; save under a new name")},
        {"save-copy of a file that is not WP",
         {{"in.txt", text_bytes("plain text file, long enough")}},
         {"save-copy", "in.txt", "out.wp"},
         1,
         "",
         failure("not a WP 5.x file: expected ff 57 50 43, found 70 6c 61 69")},
        {"save-copy of a short file",
         {{"in.wp", text_bytes("\xffWPC")}},
         {"save-copy", "in.wp", "out.wp"},
         1,
         "",
         failure("file is 4 bytes; a WP 5.x header needs at least 16")},
        {"save-copy of an encrypted file",
         {{"in.wp", blank_with_header(12, {1, 0})}},
         {"save-copy", "in.wp", "out.wp"},
         1,
         "",
         failure("encrypted WP files are preserved by the raw reader but cannot be edited")},
        {"save-copy of Markdown that is not UTF-8",
         {{"in.md", text_bytes("ab\xc3(")}},
         {"save-copy", "in.md", "out.wp"},
         1,
         "",
         failure("invalid utf-8 sequence of 1 bytes from index 2")},
        {"save-copy of a WP 6.0 file",
         {{"in.wpd", test::read_file(test::data_path("corpus/TOPOPREC.WPD"))}},
         {"save-copy", "in.wpd", "out.wpd"},
         1,
         "",
         failure("WP 6.0 documents with embedded undo history are not editable yet")},
        {"inspect of a missing file",
         {},
         {"inspect", "gone.wp"},
         1,
         "",
         failure("gone.wp: No such file or directory (os error 2)")},
        {"inspect of a folder", {}, {"inspect", "."}, 1, "", failure(".: Is a directory (os error 21)")},
        {"inspect of a WP 4.2 file",
         {{"old.doc", test::read_file(test::data_path("corpus/testWordPerfect_42.doc"))}},
         {"inspect", "old.doc"},
         1,
         "",
         failure("not a WP 5.x file: expected ff 57 50 43, found cb 0a 01 f6")},
        {"inspect of an unsupported version",
         {{"v.wp", blank_with_header(10, {3})}},
         {"inspect", "v.wp"},
         1,
         "",
         failure("unsupported WordPerfect document version")},
        {"inspect of Markdown that is not UTF-8",
         {{"n.md", blank()}},
         {"inspect", "n.md"},
         1,
         "",
         failure("invalid utf-8 sequence of 1 bytes from index 0")},
        {"inspect of a missing Markdown file",
         {},
         {"inspect", "n.md"},
         1,
         "",
         failure("n.md: No such file or directory (os error 2)")},
        {"verify-roundtrip of a missing file",
         {},
         {"verify-roundtrip", "gone.wp"},
         1,
         "",
         failure("gone.wp: No such file or directory (os error 2)")},
        {"verify-roundtrip of a missing file with an invalid UTF-8 name",
         {},
         {"verify-roundtrip", "g\xc3.wp"},
         1,
         "",
         failure("g\xef\xbf\xbd.wp: No such file or directory (os error 2)")},
        {"verify-roundtrip of a folder",
         {},
         {"verify-roundtrip", "."},
         1,
         "",
         failure(".: Is a directory (os error 21)")},
        {"verify-roundtrip of an empty file",
         {{"e.wp", {}}},
         {"verify-roundtrip", "e.wp"},
         1,
         "",
         failure("file is 0 bytes; a WP 5.x header needs at least 16")},
        {"verify-roundtrip of Markdown",
         {{"m.md", text_bytes("# A Markdown title\n")}},
         {"verify-roundtrip", "m.md"},
         1,
         "",
         failure("not a WP 5.x file: expected ff 57 50 43, found 23 20 41 20")},
        {"verify-roundtrip of an encrypted file",
         {{"x.wp", blank_with_header(12, {0, 1})}},
         {"verify-roundtrip", "x.wp"},
         1,
         "",
         failure("encrypted WP files are preserved by the raw reader but cannot be edited")},
        {"verify-roundtrip of an offset past the end",
         {{"x.wp", blank_with_header(4, {0xFF, 0, 0, 0})}},
         {"verify-roundtrip", "x.wp"},
         1,
         "",
         failure("document offset 255 exceeds file length 76")},
        {"verify-roundtrip of a WP 6.0 file",
         {{"t.wpd", test::read_file(test::data_path("corpus/TOPOPREC.WPD"))}},
         {"verify-roundtrip", "t.wpd"},
         1,
         "",
         failure("WP 6.0 documents with embedded undo history are not editable yet")},
    });
}

// Covers the content, the permissions and the naming of a created file, then feeds the results to
// inspect and verify-roundtrip to show that the other subcommands accept what new writes.
TEST(DocumentCommands, NewWritesTheBlankDocumentExclusively) {
    test::TempDir dir;
    auto r = run_program({"new", "letter.wp"}, {}, dir.path());
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "created letter.wp\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::read_file(dir.file("letter.wp")), blank());

    // Mode 0666 before the umask, which the child inherits.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("letter.wp").c_str(), &info), 0);
    // The mask 0777 drops the file type bits that st_mode also carries. With a umask of 022 the
    // expected mode is 0666 & ~022, which is 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

    // Any name that is not Markdown gets WP bytes; an invalid UTF-8 name is
    // created with its own bytes and shown with U+FFFD.
    auto odd = run_program({"new", "\xff.md.bak"}, {}, dir.path());
    // Only the last ending decides the format. This name contains .md but ends in .bak, so the
    // file must hold the same bytes as letter.wp.
    EXPECT_EQ(odd.exit_status, 0);
    EXPECT_EQ(odd.out, "created \xef\xbf\xbd.md.bak\n");
    EXPECT_EQ(test::read_file(dir.file("\xff.md.bak")), blank());
    auto shown = run_program({"inspect", "\xff.md.bak"}, {}, dir.path());
    EXPECT_EQ(shown.exit_status, 0);
    // Twenty bytes are 6 for "path: ", 3 for U+FFFD, 7 for ".md.bak", 1 for the line feed and 3
    // for "len". The check thus covers the whole first line and shows that the next report line
    // follows directly.
    EXPECT_EQ(shown.out.substr(0, 20), "path: \xef\xbf\xbd.md.bak\nlen");

    // The count in the message is the file length, so 76 also confirms that new added nothing
    // behind the blank document.
    auto passes = run_program({"verify-roundtrip", "letter.wp"}, {}, dir.path());
    EXPECT_EQ(passes.exit_status, 0);
    EXPECT_EQ(passes.out, "byte-identical full no-op round trip: 76 bytes\n");
}

TEST(DocumentCommands, VerifyRoundtripAcceptsOddButReadableHeaders) {
    // A document offset inside the header, a nonzero reserved word and
    // version 5.0 are reported by inspect, yet the unchanged file still
    // saves back byte for byte.
    Bytes inside = blank_with_header(4, {10, 0, 0, 0});
    // With the offset set to 10 the document area begins inside the header. The extra byte makes
    // the file 77 bytes long and gives it content past the blank part.
    inside.push_back('x');
    // In order: offset 0, offset 10 with a trailing byte, reserved word 7, second version byte 0,
    // and an area that ends in the first two bytes of a function. The last one counts as malformed
    // in inspect, but it too must be written back unchanged.
    const Bytes cases[] = {blank_with_header(4, {0, 0, 0, 0}), inside, blank_with_header(14, {7, 0}),
                           blank_with_header(11, {0}), blank_with_area(text_bytes("text\n\xc3\x02"))};
    for (const Bytes& file : cases) {
        test::TempDir dir;
        test::write_file(dir.file("f.wp"), file);
        auto r = run_program({"verify-roundtrip", "f.wp"}, {}, dir.path());
        // These cases have no titles, so the file itself is printed as hex to tell which one
        // failed.
        EXPECT_EQ(r.exit_status, 0) << hex_lower(file) << ": " << r.err;
        EXPECT_EQ(r.out, "byte-identical full no-op round trip: " + std::to_string(file.size()) + " bytes\n");
    }
}

// save-copy onto a dangling link names the output, not the input.
TEST(DocumentCommands, SaveCopyOntoADanglingLinkNamesTheOutput) {
    test::TempDir dir;
    test::write_file(dir.file("good.wp"), blank_with_area(text_bytes("Hello\n")));
    // symlink stores its target as text and does not check it. Here even the folder "nowhere" is
    // absent, so following the link cannot create a file.
    ASSERT_EQ(::symlink("nowhere/target.wp", dir.file("link.wp").c_str()), 0);
    auto r = run_program({"save-copy", "good.wp", "link.wp"}, {}, dir.path());
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    // The input was written above and exists, so "No such file" can only concern the output.
    // Naming good.wp here would send the user to the wrong file.
    EXPECT_EQ(r.err, failure("link.wp: No such file or directory (os error 2)"));
}

// Creation must be exclusive on the name itself. A link counts as an existing entry even when its
// target is absent, so the answer is "File exists" and not a new file at the far end of the link.
TEST(DocumentCommands, NewNeverFollowsADanglingLink) {
    test::TempDir dir;
    // A relative target is resolved from the folder of the link. Had the link been followed,
    // target.wp would have appeared right beside it, where the last check looks.
    ASSERT_EQ(::symlink("target.wp", dir.file("link.wp").c_str()), 0);
    auto r = run_program({"new", "link.wp"}, {}, dir.path());
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, failure("link.wp: File exists (os error 17)"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("target.wp")));
}

// Reads the written file back through open_document in the test process and rebuilds its text from
// the elements. The content is thus checked as a document and does not depend on exact file bytes.
TEST(DocumentCommands, CreateDemoWritesTheDemonstrationDocument) {
    test::TempDir dir;
    auto r = run_program({"create-demo", "demo.wp"}, {}, dir.path());
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, "created demo.wp\n");
    EXPECT_EQ(r.err, "");

    auto opened = open_document(dir.file("demo.wp"));
    ASSERT_TRUE(opened) << opened.error().message();
    const auto& elements = opened->document.elements;
    std::string before;
    // The element count serves as "no equation seen yet", since no valid index can equal it. The
    // loop uses this value both to refuse a second equation and to choose which string receives
    // text.
    std::size_t equation_at = elements.size();
    std::string after;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& kind = elements[i].kind;
        if (std::holds_alternative<element_kind::Equation>(kind)) {
            // Fails on a second equation, because by then equation_at holds the index of the
            // first. ASSERT leaves the test at once, which is allowed as the body returns void.
            ASSERT_EQ(equation_at, elements.size()) << "one equation only";
            equation_at = i;
            EXPECT_EQ(*std::get<element_kind::Equation>(kind).source, "x={-b plusminus sqrt {b^2-4ac}} over {2a}");
            continue;
        }
        // Text goes to before until the equation is met and to after from then on. If there were
        // no equation, everything would end up in before and both string comparisons below would
        // fail.
        std::string& text = equation_at == elements.size() ? before : after;
        if (auto* c = std::get_if<element_kind::Char>(&kind)) {
            text += utf8_of(c->scalar);
        } else if (auto* b = std::get_if<element_kind::Break>(&kind)) {
            EXPECT_EQ(b->kind, BreakKind::HardReturn);
            text += '\n';
        } else {
            // Characters, hard returns and the one equation are all that the demo may hold. Any
            // other element, such as a formatting code, is reported with its position.
            ADD_FAILURE() << "unexpected element at " << i;
        }
    }
    const std::string first =
        "Velloc Tessaron \xe2\x80\x94 WP 5.1 muscle memory, with Unicode: caf\xc3\xa9, \xce\xb1\xce\xb2\xce\xb3, "
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e, \xf0\x9f\x90\x88\n\n";
    // Guards the expected text itself: its non-ASCII characters are written as byte escapes, where
    // a slip is easy to miss. The sum is 88 bytes, with é taking 2, the dash 3, each Greek letter
    // 2, each Japanese character 3 and the cat 4.
    EXPECT_EQ(first.size(), 88u);
    // The equation stands inside the sentence: the text before it ends in "is " with no line
    // break, and the text after it is just the full stop and the final hard return.
    EXPECT_EQ(before, first + "The quadratic formula is ");
    EXPECT_EQ(after, ".\n");

    // The demo passes its own round trip, and a second create-demo refuses.
    auto verified = run_program({"verify-roundtrip", "demo.wp"}, {}, dir.path());
    EXPECT_EQ(verified.exit_status, 0) << verified.err;
    // Taken before the second run, so the last comparison shows that the refused create-demo did
    // not truncate or rewrite the file.
    const Bytes written = test::read_file(dir.file("demo.wp"));
    auto again = run_program({"create-demo", "demo.wp"}, {}, dir.path());
    EXPECT_EQ(again.exit_status, 1);
    EXPECT_EQ(test::read_file(dir.file("demo.wp")), written);
}

// Uses a real document so that there is substantial content to preserve. Each output name must
// give native bytes, whether it has another ending, no ending or .md in the middle only.
TEST(DocumentCommands, SaveCopyWritesNativeBytesUnderAnyOtherName) {
    const Bytes input = test::read_file(test::data_path("corpus/testWordPerfect_51_52.doc"));
    for (std::string output : {"copy.wp", "copy.txt", "copy", "copy.md.bak", "sub/../copy.WP"}) {
        test::TempDir dir;
        // The output "sub/../copy.WP" passes through this folder. The system resolves each path
        // component, so without sub the path would fail although it leads back to the parent.
        std::filesystem::create_directory(dir.file("sub"));
        test::write_file(dir.file("in.doc"), input);
        auto r = run_program({"save-copy", "in.doc", output}, {}, dir.path());
        EXPECT_EQ(r.exit_status, 0) << output << ": " << r.err;
        // The path is echoed as typed, so "sub/../copy.WP" is not shortened in the message.
        EXPECT_EQ(r.out, "saved " + output + "\n");
        EXPECT_EQ(r.err, "");
        // An unchanged document saves back byte for byte.
        EXPECT_EQ(test::read_file(dir.file(output)), input) << output;
    }
}

TEST(DocumentCommands, InspectReportsTheBlankDocument) {
    test::TempDir dir;
    test::write_file(dir.file("blank.wp"), blank());
    auto r = run_program({"inspect", "blank.wp"}, {}, dir.path());
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    // The report is compared as one string, which fixes the order, labels and spacing of its
    // lines. The document area is empty, so paper falls back to Letter and no font line appears.
    // The literal is split before "11.000" because a hex escape takes every hex digit that
    // follows: joined up, \x97 would swallow the two ones.
    EXPECT_EQ(r.out,
              "path: blank.wp\n"
              "length: 76\n"
              "document offset: 76\n"
              "reserved word: 0\n"
              "product type: 1\n"
              "file type: 10\n"
              "version bytes: 0.1\n"
              "encryption: 0\n"
              "recognized document type: true\n"
              "document codes: 0\n"
              "malformed codes: 0\n"
              "editable elements: 0\n"
              "prefix packets: 2\n"
              "formatting codes: 0\n"
              "equations: 0\n"
              "initial page: Letter 8.500\xc3\x97"
              "11.000 in (Letter fallback)\n"
              "initial margins: L 1.000 R 1.000 T 1.000 B 1.000 in\n"
              "initial justification: Full\n"
              "initial tab stops: 0\n");
}

// The lines of an inspect run on one file.
std::vector<std::string> inspect_lines(const Bytes& file, std::string* err = nullptr) {
    test::TempDir dir;
    test::write_file(dir.file("f.wp"), file);
    auto r = run_program({"inspect", "f.wp"}, {}, dir.path());
    // This helper returns a value, so the status check cannot be an ASSERT. After a failed run it
    // still returns whatever was printed, and callers check the number of lines before they index.
    EXPECT_EQ(r.exit_status, 0) << r.err;
    // Standard error is handed out only on request, so a caller that passes no pointer does not
    // check it.
    if (err) *err = r.err;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < r.out.size(); ++i) {
        if (r.out[i] == '\n') {
            lines.push_back(r.out.substr(start, i - start));
            start = i + 1;
        }
    }
    // start always sits just behind the last line feed. For "a\nb\n" it ends at 4, the size; for
    // "a\nb" it stays at 2, and the unfinished "b" would be absent from the result.
    EXPECT_EQ(start, r.out.size()) << "every line ends with a line feed";
    return lines;
}

TEST(DocumentCommands, InspectTellsWherePaperComesFrom) {
    const Bytes a4 = paper_code("A4", 9921, 14031);
    // The same paper code is tried before the first character and after it. Only the first
    // position sets the paper of the initial page.
    Bytes leading = a4;
    leading.push_back('x');
    Bytes trailing = text_bytes("x");
    trailing.insert(trailing.end(), a4.begin(), a4.end());

    auto first = inspect_lines(blank_with_area(leading));
    ASSERT_EQ(first.size(), 19u);
    // The paper code and the "x" each count as one editable element. Index 11 and the other
    // positions follow the 19-line report of the blank document above.
    EXPECT_EQ(first[11], "editable elements: 2");
    EXPECT_EQ(first[13], "formatting codes: 1");
    // The figures come from the code: 9921 / 1200 is 8.2675 and 14031 / 1200 is 11.6925, printed
    // with three decimals. The word "document" in brackets tells this apart from the fallback.
    EXPECT_EQ(first[15],
              "initial page: A4 8.268\xc3\x97"
              "11.693 in (document)");

    auto later = inspect_lines(blank_with_area(trailing));
    ASSERT_EQ(later.size(), 19u);
    // The late code is still read and counted. The fallback below therefore comes from its
    // position and not from a failure to recognize it.
    EXPECT_EQ(later[13], "formatting codes: 1");
    EXPECT_EQ(later[15],
              "initial page: Letter 8.500\xc3\x97"
              "11.000 in (Letter fallback)");
}

TEST(DocumentCommands, InspectShowsNamesFromTheFileDisplaySafe) {
    // A paper name holding an escape sequence and a bell must not reach the
    // terminal as control bytes.
    auto lines = inspect_lines(blank_with_area(paper_code("A4\x1b]0;pwned\x07", 9921, 14031)));
    ASSERT_EQ(lines.size(), 19u);
    // Each control byte is shown as its control picture, U+2400 plus the byte: escape 1b becomes
    // U+241B (e2 90 9b) and bell 07 becomes U+2407 (e2 90 87). The printable rest of the sequence
    // stays readable.
    EXPECT_EQ(lines[15],
              "initial page: A4\xe2\x90\x9b]0;pwned\xe2\x90\x87 8.268\xc3\x97"
              "11.693 in (document)");
    // Looks through the entire report, so the raw name may not slip out on another line either.
    for (const auto& line : lines) EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
}

TEST(DocumentCommands, InspectPrintsWarningsAfterTheReport) {
    // A document offset inside the header and a nonzero reserved word: the
    // header diagnostics, in their order, on standard output.
    Bytes odd = blank_with_header(4, {10, 0, 0, 0});
    // The low byte of the reserved word at offset 14, its high byte being zero already, so the
    // report shows 5.
    odd[14] = 5;
    std::string err;
    auto lines = inspect_lines(odd, &err);
    EXPECT_EQ(err, "");
    // The 19 lines of the basic report plus two warnings make the minimum. More lines are allowed,
    // because offset 10 turns part of the header and prefix into document area.
    ASSERT_GE(lines.size(), 21u);
    EXPECT_EQ(lines[2], "document offset: 10");
    EXPECT_EQ(lines[3], "reserved word: 5");
    // Counted from the end, so the check does not depend on how many lines come before. The offset
    // warning must precede the one about the reserved word.
    EXPECT_EQ(lines[lines.size() - 2], "\twarning: document offset 10 precedes the 16-byte header");
    EXPECT_EQ(lines.back(), "\twarning: reserved header word is nonzero (5)");
}

TEST(DocumentCommands, InspectCountsMalformedStretchesOnly) {
    // Plain characters and a hard return are ordinary tokens; a function cut
    // off by the end of the file is the one malformed token.
    auto lines = inspect_lines(blank_with_area(text_bytes("ab\n\xc3\x02")));
    ASSERT_GE(lines.size(), 11u);
    // The four are "a", "b", the hard return, and the pair c3 02, which forms a single token.
    EXPECT_EQ(lines[9], "document codes: 4");
    EXPECT_EQ(lines[10], "malformed codes: 1");
}

TEST(DocumentCommands, CorpusWpFiveFilesPassInspectAndVerifyRoundtrip) {
    // Every file of the corpus whose header says WP 5.x, whatever its name.
    std::size_t found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::data_path("corpus"))) {
        const std::string path = entry.path().string();
        const std::string name = entry.path().filename().string();
        const Bytes bytes = test::read_file(path);
        // The size test stands first so that the reads up to bytes[10] stay inside the file. Bytes
        // 0 to 3 are the signature ff W P C, and a zero at offset 10 marks version 5.x.
        if (bytes.size() < 16 || bytes[0] != 0xFF || bytes[1] != 'W' || bytes[2] != 'P' || bytes[3] != 'C' ||
            bytes[10] != 0) {
            continue;
        }
        ++found;
        auto verified = run_program({"verify-roundtrip", path});
        EXPECT_EQ(verified.exit_status, 0) << name << ": " << verified.err;
        EXPECT_EQ(verified.out, "byte-identical full no-op round trip: " + std::to_string(bytes.size()) + " bytes\n");
        EXPECT_EQ(verified.err, "");

        auto inspected = run_program({"inspect", path});
        EXPECT_EQ(inspected.exit_status, 0) << name << ": " << inspected.err;
        EXPECT_EQ(inspected.err, "");
        // Six is the length of "path: " and the added one is the line feed, so the comparison
        // covers exactly the first line and accepts no trailing text.
        EXPECT_EQ(inspected.out.substr(0, 6 + path.size() + 1), "path: " + path + "\n");
        // The leading line feed ties the label to the start of a line. Without it the text could
        // also match in the middle of another line.
        EXPECT_NE(inspected.out.find("\nlength: " + std::to_string(bytes.size()) + "\n"), std::string::npos);
        EXPECT_NE(inspected.out.find("\nrecognized document type: true\n"), std::string::npos);
        // Only the presence of the count is required, as its value may differ from file to file.
        EXPECT_NE(inspected.out.find("\nmalformed codes: "), std::string::npos) << inspected.out;
    }
    // Without a minimum the loop could skip every file and the test would pass having checked
    // nothing.
    EXPECT_GE(found, 2u);
}

TEST(DocumentCommands, InspectReportOfARealWpFiveOneFile) {
    // A Dutch WP 5.1 letter: A4 paper set at the start of the text, a font
    // in the initial codes whose name the file does not hold.
    test::TempDir dir;
    // Copied under a short name so that the path line of the expected report is the same on every
    // machine.
    test::write_file(dir.file("letter.doc"), test::read_file(test::data_path("corpus/testWordPerfect_51_52.doc")));
    auto r = run_program({"inspect", "letter.doc"}, {}, dir.path());
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    // The area from offset 4013 to 5212 is 1199 bytes but only 483 codes, since one code can span
    // many bytes. Unlike the blank report this one has a twentieth line for the font, where the
    // unresolved name is printed as "Unknown" beside the size.
    EXPECT_EQ(r.out,
              "path: letter.doc\n"
              "length: 5212\n"
              "document offset: 4013\n"
              "reserved word: 0\n"
              "product type: 1\n"
              "file type: 10\n"
              "version bytes: 0.1\n"
              "encryption: 0\n"
              "recognized document type: true\n"
              "document codes: 483\n"
              "malformed codes: 0\n"
              "editable elements: 483\n"
              "prefix packets: 5\n"
              "formatting codes: 20\n"
              "equations: 0\n"
              "initial page: A4 8.268\xc3\x97"
              "11.693 in (document)\n"
              "initial margins: L 0.983 R 0.983 T 0.983 B 0.983 in\n"
              "initial justification: Left\n"
              "initial tab stops: 40\n"
              "initial font: Unknown 12.00 pt\n");
}

}  // namespace
}  // namespace vt
