// The Markdown export as readers see it: the program's own import gives
// every character back with the attributes it had, and a CommonMark reader
// (cmark) shows tables, indented lines and emphasis as the document has them.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/latex/latex_fixtures.hpp"
#include "export/markdown/markdown_export.hpp"
#include "export/markdown/markdown_import.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using test::DocBuilder;

// Each character with the attributes on at it: "a" plain, "b{9}" bold,
// "c{7,9}" bold italics (italics and bold in number order).
std::string styled(const Document& document) {
    // Attributes on at this point, in the order they were switched on. It lives across the whole
    // loop, so a character takes whatever the elements before it left on.
    std::vector<std::uint8_t> on;
    std::string out;
    for (const Element& element : document.elements) {
        if (const auto* a = std::get_if<element_kind::Attribute>(&element.kind)) {
            // Taken out before it is put in, so an attribute switched on twice is listed once, and
            // one switched off without being on changes nothing.
            std::erase(on, a->attribute);
            if (a->on) on.push_back(a->attribute);
        } else if (const auto* c = std::get_if<element_kind::Char>(&element.kind)) {
            // Keeps one byte of the scalar, which is enough because the cases below hold ASCII
            // text only; two characters sharing a low byte would look the same here.
            out += static_cast<char>(c->scalar);
            std::vector<std::uint8_t> sorted = on;
            // Sorted in a copy, so the order of nesting does not count: bold then italics and
            // italics then bold both give "{7,9}", while `on` keeps its own order.
            std::sort(sorted.begin(), sorted.end());
            if (sorted.empty()) continue;
            out += "{";
            for (std::size_t k = 0; k < sorted.size(); ++k) out += (k ? "," : "") + std::to_string(sorted[k]);
            out += "}";
        } else if (std::holds_alternative<element_kind::Break>(element.kind)) {
            // Breaks of all kinds give the same bar, so a hard return that came back as a soft one
            // would not show here. A bar carries no braces even inside bold: "one" and "two" in
            // bold read "o{9}n{9}e{9}|t{9}w{9}o{9}".
            out += "|";
        }
    }
    return out;
}

// Compares what the characters look like, not the elements: export and import may split or reorder
// the switches as long as each character ends up with the same set. The first case reads "a{9}
// {9}b{7,9}" on both sides.
TEST(MarkdownReadersAgree, ImportGivesBackEveryAttribute) {
    // Nested both ways, with and without a space before the inner run, inside a word, runs that
    // touch, marks of Markdown as plain text, underline around bold, and bold going over a hard
    // return.
    const DocBuilder cases[] = {
        DocBuilder().on(9).text("a ").on(7).text("b").off(7).off(9),
        DocBuilder().on(9).text("a").on(7).text("b").off(7).off(9),
        DocBuilder().on(7).text("a ").on(9).text("b").off(9).off(7),
        DocBuilder().on(7).on(9).text("x").off(9).off(7),
        DocBuilder().text("re").on(7).text("al").off(7).text("ly"),
        DocBuilder().on(9).text("a").off(9).on(7).text("b").off(7).text("c"),
        DocBuilder().on(7).text("a").off(7).on(9).text("b").off(9),
        DocBuilder().on(9).text("a ").on(7).text("b").off(7).text(" c").off(9),
        DocBuilder().text("2 * 3 = 6, snake_case ").on(7).text("x*y").off(7),
        DocBuilder().on(11).text("u ").on(9).text("b").off(9).off(11).on(7).text("i").off(7),
        DocBuilder().on(9).text("one").hard_return().text("two").off(9),
    };
    for (const DocBuilder& builder : cases) {
        const Document original = builder.build();
        const std::string markdown = export_markdown(original);
        // The Markdown itself is shown on failure, since the two styled strings tell only that an
        // attribute moved and not which marker did it.
        EXPECT_EQ(styled(import_markdown(markdown)), styled(original)) << markdown;
    }
}

// The HTML a reader ("cmark", or "cmark-gfm -e table" for tables) makes of
// the Markdown.
std::string reader_html(const std::string& reader, const std::string& markdown) {
    // Declared before the pipe is opened, so it is destroyed only after the reader has finished
    // with the input file in it.
    test::TempDir dir;
    const std::string input = dir.file("in.md");
    // Written as bytes, so the reader gets exactly the line ends and UTF-8 the export made.
    test::write_file(input, Bytes(markdown.begin(), markdown.end()));
    std::string html;
    // The shell splits `reader` at its spaces, which is how "cmark-gfm -e table" passes its
    // options; the path stands in single quotes to stay one word. If no pipe opens, the result is
    // empty and the callers' searches for expected HTML fail.
    if (FILE* pipe = ::popen((reader + " '" + input + "'").c_str(), "r")) {
        char buffer[4096];
        // Appended by the count read, as the buffer has no terminating zero; a count of 0 ends the
        // loop.
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) html.append(buffer, got);
        ::pclose(pipe);
    }
    return html;
}

// Puts one letter with several hazards through cmark and looks for fragments of the HTML, so the
// rest of the page may change without failing this test.
TEST(MarkdownReadersAgree, CommonMarkShowsWhatTheDocumentSays) {
    // The shell's `command -v` gives 0 only when the program is found. A missing reader fails the
    // test at once instead of leaving empty HTML to be puzzled over.
    ASSERT_EQ(std::system("command -v cmark >/dev/null 2>&1"), 0) << "cmark is not installed";
    const Document letter = DocBuilder()
                                .text("Dear Sir,")
                                .hard_return()
                                .format(format_kind::TabAlign{})
                                .text("thank you, re")
                                .on(7)
                                .text("al")
                                .off(7)
                                .text("ly.")
                                .hard_return()
                                .on(9)
                                .text("a ")
                                .on(7)
                                .text("b")
                                .off(7)
                                .off(9)
                                .hard_return()
                                .text("\u3070")
                                .element(element_kind::UnmappedChar{12, 72})
                                .text("(x)")
                                .hard_return()
                                .hard_return()
                                .format(format_kind::TableDefinition{{2400, 1200, 1200}})
                                .format(format_kind::TableCell{0})
                                .text("Item")
                                .format(format_kind::TableCell{1})
                                .text("Qty")
                                .format(format_kind::TableCell{2})
                                .text("Cost")
                                .format(format_kind::TableRow{})
                                .format(format_kind::TableCell{0})
                                .text("Pond liner")
                                .format(format_kind::TableCell{1})
                                .text("1")
                                .format(format_kind::TableCell{2})
                                .text("85.00")
                                .format(format_kind::TableOff{})
                                .build();
    const std::string markdown = export_markdown(letter);
    const std::string html = reader_html("cmark", markdown);
    // A line starting with a tab would be an indented code block to CommonMark, shown in "<pre>";
    // the second line of the letter starts with one.
    EXPECT_EQ(html.find("<pre>"), std::string::npos) << markdown << html;
    EXPECT_NE(html.find("thank you, re<em>al</em>ly."), std::string::npos) << markdown << html;
    // The italics end together with the bold, so the closing markers of both meet at the end of
    // the line and must still be paired inner first.
    EXPECT_NE(html.find("<strong>a <em>b</em></strong>"), std::string::npos) << markdown << html;
    // A character without a Unicode form shows as on screen, and is no link.
    EXPECT_NE(html.find("\u3070[WPChar 12:72](x)"), std::string::npos) << markdown << html;
    // Plain CommonMark has no tables: the rows stay lines, their cells apart.
    EXPECT_NE(html.find("| Pond liner | 1 | 85.00 |"), std::string::npos) << markdown << html;
}

// One document, the reader to show it to and the HTML expected from that reader.
struct ReaderCase {
    std::string title;
    // The command as the shell gets it, options included; the input path is put after it.
    std::string reader;
    Document document;
    std::string html;  // all of what the reader shows
};

// Unlike the letter above, each case compares the whole HTML, so a stray paragraph, a lost line
// break or an extra table cell fails it.
TEST(MarkdownReadersAgree, ReadersShowLinesTabsAndTablesAsTheDocumentHasThem) {
    ASSERT_EQ(std::system("command -v cmark >/dev/null 2>&1"), 0) << "cmark is not installed";
    ASSERT_EQ(std::system("command -v cmark-gfm >/dev/null 2>&1"), 0) << "cmark-gfm is not installed";
    // Tables are an extension that has to be switched on by name; the cases without tables run
    // through plain cmark.
    const std::string kGfm = "cmark-gfm -e table";
    const ReaderCase cases[] = {
        // Each line the author ended stays a line; an empty line between
        // two ends the paragraph.
        {"an address and a paragraph", "cmark",
         DocBuilder()
             .text("Jan de Vries")
             .hard_return()
             .text("Elm Street Garden Group")
             .hard_return()
             .hard_return()
             .text("Dear Sir,")
             .hard_return()
             .build(),
         "<p>Jan de Vries<br />\nElm Street Garden Group</p>\n<p>Dear Sir,</p>\n"},
        {"lines in bold", "cmark",
         DocBuilder().on(9).text("a").hard_return().text("b").off(9).hard_return().text("c").build(),
         "<p><strong>a<br />\nb</strong><br />\nc</p>\n"},
        {"a line ending in a backslash", "cmark", DocBuilder().text("C:\\").hard_return().text("x").build(),
         "<p>C:\\<br />\nx</p>\n"},
        {"a page break", "cmark", DocBuilder().text("a").hard_page().text("b").build(), "<p>a<br />\nb</p>\n"},
        {"a table end with no table", "cmark",
         DocBuilder().text("one").format(format_kind::TableOff{}).text("two").build(), "<p>one<br />\ntwo</p>\n"},
        // A tab first on a line is a tab, not a code block.
        {"tabs first on lines", "cmark",
         DocBuilder()
             .format(format_kind::TabAlign{})
             .text("abc")
             .hard_return()
             .format(format_kind::TabAlign{})
             .format(format_kind::TabAlign{})
             .text("~~~ x")
             .build(),
         "<p>\tabc<br />\n\t\t~~~ x</p>\n"},
        {"the characters of a tab reference", "cmark", DocBuilder().text("&#9;").build(), "<p>&amp;#9;</p>\n"},
        // Every cell of every row in its column.
        {"a first row narrower than the rest", kGfm,
         DocBuilder()
             .format(format_kind::TableRow{})
             .format(format_kind::TableCell{0})
             .text("Costs")
             .format(format_kind::TableRow{})
             .format(format_kind::TableCell{0})
             .text("a")
             .format(format_kind::TableCell{1})
             .text("b")
             .format(format_kind::TableCell{2})
             .text("c")
             .format(format_kind::TableOff{})
             .build(),
         "<table>\n<thead>\n<tr>\n<th>Costs</th>\n<th></th>\n<th></th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
         "<td>a</td>\n<td>b</td>\n<td>c</td>\n</tr>\n</tbody>\n</table>\n"},
        {"a merged title over a defined table", kGfm,
         DocBuilder()
             .text("Prices")
             .hard_return()
             .format(format_kind::TableDefinition{{1200, 1200}})
             .format(format_kind::TableCell{0, 2})
             .text("Title")
             .format(format_kind::TableRow{})
             .format(format_kind::TableCell{0})
             .text("a")
             .format(format_kind::TableCell{1})
             .text("b")
             .format(format_kind::TableOff{})
             .text("after")
             .build(),
         "<p>Prices</p>\n<table>\n<thead>\n<tr>\n<th></th>\n<th>Title</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
         "<td>a</td>\n<td>b</td>\n</tr>\n</tbody>\n</table>\n<p>after</p>\n"},
    };
    for (const ReaderCase& c : cases) {
        const std::string markdown = export_markdown(c.document);
        // EXPECT lets the remaining cases run after a failure; the title tells which one it was.
        EXPECT_EQ(reader_html(c.reader, markdown), c.html) << c.title << "\n" << markdown;
    }
}

// The message is empty when nothing is left out, so a caller can test it for that.
TEST(MarkdownReadersAgree, WhatIsLeftOutIsNamed) {
    // The same small document serves as the content of each note, header and footer; only their
    // kinds and numbers differ.
    const Document note = DocBuilder().text("n").build();
    EXPECT_EQ(markdown_left_out(DocBuilder().text("a").build()), "");
    // Counted by kind, with the plural from 2 on. Header A counts as a header and footer B as a
    // footer, and the endnote is named second although it was added last.
    EXPECT_EQ(markdown_left_out(DocBuilder()
                                    .note(SubdocumentKind::Footnote, 1, note)
                                    .note(SubdocumentKind::Footnote, 2, note)
                                    .header(SubdocumentKind::HeaderA, 1, note)
                                    .header(SubdocumentKind::FooterB, 1, note)
                                    .note(SubdocumentKind::Endnote, 1, note)
                                    .build()),
              "Left out of the Markdown: 2 footnotes, 1 endnote, 1 header, 1 footer");
}

}  // namespace
}  // namespace vt
