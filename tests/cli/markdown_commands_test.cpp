// The Markdown branches of the document subcommands, run as a child: new and
// create-demo with Markdown names, save-copy between WP and Markdown both
// ways with the note as often as a Markdown file is read or written, and
// inspect of a Markdown file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/markdown_note.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "export/open/open_document.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using test::run_program;

const std::string kNote = std::string(MARKDOWN_LOSS_NOTE) + "\n";

// The demonstration document as Markdown: its text, and the equation as
// the export writes it.
const std::string kDemoMarkdown =
    "Velloc Tessaron \u2014 WP 5.1 muscle memory, with Unicode: caf\u00e9, \u03b1\u03b2\u03b3, "
    "\u65e5\u672c\u8a9e, \U0001F408\n\n"
    "The quadratic formula is $x=\\frac{-b\\pm \\sqrt{b^{2}-4ac}}{2a}$.\n";

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(MarkdownCommands, NewAndCreateDemoWriteMarkdownSilently) {
    struct Case {
        std::vector<std::string> args;
        std::string content;
    };
    const Case cases[] = {
        {{"new", "empty.md"}, ""},
        {{"new", "EMPTY.MD"}, ""},
        {{"new", "notes.Markdown"}, ""},
        {{"create-demo", "demo.md"}, kDemoMarkdown},
        {{"create-demo", "DEMO.MD"}, kDemoMarkdown},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string& name = c.args[1];
        auto r = run_program(c.args, {}, dir.path());
        EXPECT_EQ(r.exit_status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.out, "created " + name + "\n");
        // The note belongs to reading and copying Markdown, not to new files.
        EXPECT_EQ(r.err, "") << name;
        EXPECT_EQ(text_of(test::read_file(dir.file(name))), c.content) << name;

        // Only where the name is free.
        test::write_file(dir.file(name), text_bytes("keep"));
        auto again = run_program(c.args, {}, dir.path());
        EXPECT_EQ(again.exit_status, 1) << name;
        EXPECT_EQ(again.err, "velloc-tessaron: " + name + ": File exists (os error 17)\n");
        EXPECT_EQ(text_of(test::read_file(dir.file(name))), "keep") << name;
    }
}

TEST(MarkdownCommands, SaveCopyBetweenWpAndMarkdown) {
    test::TempDir dir;
    auto demo = run_program({"create-demo", "demo.wp"}, {}, dir.path());
    ASSERT_EQ(demo.exit_status, 0) << demo.err;

    // WP to Markdown: the note once, once written.
    auto to_markdown = run_program({"save-copy", "demo.wp", "demo.md"}, {}, dir.path());
    EXPECT_EQ(to_markdown.exit_status, 0) << to_markdown.err;
    EXPECT_EQ(to_markdown.out, "saved demo.md\n");
    EXPECT_EQ(to_markdown.err, kNote);
    EXPECT_EQ(text_of(test::read_file(dir.file("demo.md"))), kDemoMarkdown);

    // Markdown to WP: the note once, for what was read; the copy is a WP 5.1
    // file that opens as the same text with one equation.
    auto to_wp = run_program({"save-copy", "demo.md", "back.wp"}, {}, dir.path());
    EXPECT_EQ(to_wp.exit_status, 0) << to_wp.err;
    EXPECT_EQ(to_wp.out, "saved back.wp\n");
    EXPECT_EQ(to_wp.err, kNote);
    const Bytes back = test::read_file(dir.file("back.wp"));
    ASSERT_GE(back.size(), 76u);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 4), (Bytes{0xFF, 'W', 'P', 'C'}));
    auto reopened = open_document(dir.file("back.wp"));
    ASSERT_TRUE(reopened) << reopened.error().message();
    std::size_t equations = 0;
    for (const auto& element : reopened->document.elements) {
        if (std::holds_alternative<element_kind::Equation>(element.kind)) ++equations;
    }
    EXPECT_EQ(equations, 1u);
    auto verified = run_program({"verify-roundtrip", "back.wp"}, {}, dir.path());
    EXPECT_EQ(verified.exit_status, 0) << verified.err;

    // Markdown to Markdown: the note twice, one "saved" line.
    auto twice = run_program({"save-copy", "demo.md", "copy.MD"}, {}, dir.path());
    EXPECT_EQ(twice.exit_status, 0) << twice.err;
    EXPECT_EQ(twice.out, "saved copy.MD\n");
    EXPECT_EQ(twice.err, kNote + kNote);
    EXPECT_EQ(text_of(test::read_file(dir.file("copy.MD"))), kDemoMarkdown);

    // A Markdown output that exists is refused, without a note (nothing
    // was written), and kept.
    auto exists = run_program({"save-copy", "demo.wp", "copy.MD"}, {}, dir.path());
    EXPECT_EQ(exists.exit_status, 1);
    EXPECT_EQ(exists.out, "");
    EXPECT_EQ(exists.err,
              "velloc-tessaron: copy.MD: file changed on disk or destination already exists; save under a "
              "new name\n");
    EXPECT_EQ(text_of(test::read_file(dir.file("copy.MD"))), kDemoMarkdown);
}

TEST(MarkdownCommands, InspectReportsAMarkdownFileOnTheBlankFile) {
    test::TempDir dir;
    test::write_file(dir.file("n.md"), text_bytes("# Title\n*a* $x$\n"));
    auto r = run_program({"inspect", "n.md"}, {}, dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, kNote);
    // The blank file's header, with the imported elements.
    EXPECT_EQ(r.out.substr(0, r.out.find("editable elements")),
              "path: n.md\n"
              "length: 76\n"
              "document offset: 76\n"
              "reserved word: 0\n"
              "product type: 1\n"
              "file type: 10\n"
              "version bytes: 0.1\n"
              "encryption: 0\n"
              "recognized document type: true\n"
              "document codes: 0\n"
              "malformed codes: 0\n");
    EXPECT_NE(r.out.find("editable elements: 14\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("equations: 1\n"), std::string::npos) << r.out;
}

TEST(MarkdownCommands, MarkdownThatIsNotUtf8IsRefusedWithoutTheNote) {
    struct Case {
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"ab\xff", "invalid utf-8 sequence of 1 bytes from index 2"},
        {"ab\xe2\x28\xa1", "invalid utf-8 sequence of 1 bytes from index 2"},
        {"a\xf0\x9f\x90", "incomplete utf-8 byte sequence from index 1"},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"inspect", "in.md"}, std::vector<std::string>{"save-copy", "in.md", "out.wp"},
              std::vector<std::string>{"export-latex", "in.md", "out.tex"}}) {
            test::TempDir dir;
            test::write_file(dir.file("in.md"), text_bytes(c.bytes));
            auto r = run_program(args, {}, dir.path());
            EXPECT_EQ(r.exit_status, 1) << args[0];
            EXPECT_EQ(r.out, "") << args[0];
            EXPECT_EQ(r.err, "velloc-tessaron: " + c.message + "\n") << args[0];
            if (args.size() == 3) {
                EXPECT_FALSE(std::filesystem::exists(dir.file(args[2]))) << args[0];
            }
        }
    }
}

}  // namespace
}  // namespace vt
