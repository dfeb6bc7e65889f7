// Export then import: a document holding every construct Markdown carries
// comes back with the same characters, breaks, attribute runs and equations,
// under the export's mappings.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "document/model/line_breaks.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "export/markdown/markdown_export.hpp"
#include "export/markdown/markdown_import.hpp"
#include "export/markdown/markdown_kept.hpp"
#include "media/equation/latex/latex_writer.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {
namespace {

using test::DocBuilder;

std::string equation_latex(const EquationPreview& preview) {
    if (auto retained = decode_latexhex(preview.source)) return *retained;
    return equation_to_latex(preview);
}

// The document as Markdown keeps it, one entry per element: what an element
// becomes on the way out and back in (a hard space and a hard hyphen become
// characters, a soft break a space, every other break a hard return, a TAB
// character the tab code, double underline underline, a picture its omission
// text, a character without a Unicode form its placeholder; soft hyphens,
// other codes and attributes go).
// A left tab or an align tab: both are written as a tab.
bool is_tab(const ElementKind& kind) {
    const auto* format = std::get_if<element_kind::Format>(&kind);
    const auto* tab = format ? std::get_if<format_kind::TabAlign>(&format->code->kind) : nullptr;
    return tab && (tab->align_type == 0 || tab->align_type == 1);
}

std::vector<std::string> kept(const Document& document) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < document.elements.size(); ++i) {
        const ElementKind& kind = document.elements[i].kind;
        if (const auto* c = std::get_if<element_kind::Char>(&kind)) {
            out.push_back(c->scalar == U'\t' ? "<tab>" : utf8_of(c->scalar));
        } else if (is_tab(kind)) {
            out.push_back("<tab>");
        } else if (is_soft_break(kind)) {
            out.push_back(" ");
        } else if (std::holds_alternative<element_kind::Break>(kind)) {
            out.push_back("<break>");
        } else if (std::holds_alternative<element_kind::HardSpace>(kind)) {
            out.push_back("\u00a0");
        } else if (std::holds_alternative<element_kind::HardHyphen>(kind)) {
            out.push_back("\u2010");
        } else if (const auto* a = std::get_if<element_kind::Attribute>(&kind)) {
            const std::uint8_t attribute = a->attribute == 8 ? 11 : a->attribute;
            if (attribute == 7 || attribute == 9 || attribute == 11) {
                out.push_back(std::string(a->on ? "<on " : "<off ") + std::to_string(attribute) + ">");
            }
        } else if (const auto* e = std::get_if<element_kind::Equation>(&kind)) {
            out.push_back("<equation " + equation_latex(equation_from_source(*e->source)) + ">");
        } else if (std::holds_alternative<element_kind::Graphic>(kind)) {
            for (const char byte : std::string_view(kImageOmittedText)) out.push_back(std::string(1, byte));
        } else if (const auto* u = std::get_if<element_kind::UnmappedChar>(&kind)) {
            const std::string shown = "[WPChar " + std::to_string(u->set) + ":" + std::to_string(u->number) + "]";
            for (const char byte : shown) out.push_back(std::string(1, byte));
        }
    }
    return out;
}

TEST(MarkdownRoundTrip, EveryConstructComesBack) {
    const Document original =
        DocBuilder()
            .text("Plain text with every escape: \\ ` * _ { } [x] < > # $ ! and [a](b) and \\[y\\]")
            .hard_return()
            .text("# not a heading, ~~~ and ``` not fences")
            .hard_return()
            .text("~~~")
            .soft_return()
            .text("  ```")
            .hard_page()
            .format(format_kind::TabAlign{})
            .text("caf\u00e9\t\U0001F408 $5 and $6")
            .element(element_kind::HardSpace{})
            .text("hard")
            .element(element_kind::HardHyphen{})
            .text("hyphen soft")
            .element(element_kind::SoftHyphen{})
            .text("ly")
            .hard_return()
            .on(9)
            .text("bold")
            .off(9)
            .text(" ")
            .on(7)
            .text("italics *")
            .off(7)
            .on(11)
            .text("under_line")
            .off(11)
            .text(" ")
            .on(8)
            .text("double")
            .off(8)
            .on(14)
            .text(" redline")
            .off(14)
            .hard_return()
            .text("inline ")
            .equation("x over y")
            .equation("sqrt {a^2 + b^2}")
            .text(" in bold ")
            .on(9)
            .equation("alpha")
            .off(9)
            .text(" kept ")
            .equation(encode_latexhex("\\unknowncommand{z}"))
            .text(" unmapped ")
            .element(element_kind::UnmappedChar{12, 72})
            .text("(x)")
            .hard_return()
            .picture(100, 100, 0)
            .text(" after ")
            .element(code_kind("Code", Bytes{0xC0}))
            .format(format_kind::LeftRightMargins{900, 1200})
            .text("end")
            .hard_return()
            .build();
    const std::string markdown = export_markdown(original);
    const Document back = import_markdown(markdown);
    EXPECT_EQ(kept(back), kept(original)) << markdown;

    // What comes back is only characters, hard and soft returns, tabs, the three
    // markers and equations.
    for (std::size_t i = 0; i < back.elements.size(); ++i) {
        const ElementKind& kind = back.elements[i].kind;
        if (const auto* b = std::get_if<element_kind::Break>(&kind)) {
            EXPECT_TRUE(b->kind == BreakKind::HardReturn || b->kind == BreakKind::SoftReturn);
        }
        EXPECT_TRUE(std::holds_alternative<element_kind::Char>(kind) ||
                    std::holds_alternative<element_kind::Break>(kind) ||
                    std::holds_alternative<element_kind::Attribute>(kind) || kind == tab_code_element().kind ||
                    std::holds_alternative<element_kind::Equation>(kind))
            << i;
    }
    // A second trip changes nothing more.
    EXPECT_EQ(kept(import_markdown(export_markdown(back))), kept(original)) << export_markdown(back);
}

// What the export writes reads back as the same document, which writes the
// same Markdown again: lines, tabs, tables (read back as lines of text).
TEST(MarkdownRoundTrip, MarkdownReadBackWritesTheSameMarkdown) {
    const Document documents[] = {
        DocBuilder()
            .text("Jan de Vries")
            .hard_return()
            .text("Elm Street ")
            .hard_return()
            .hard_return()
            .on(9)
            .text("Dear")
            .hard_return()
            .text("Sir,")
            .off(9)
            .hard_return()
            .text("C:\\")
            .hard_return()
            .text("x")
            .build(),
        DocBuilder()
            .format(format_kind::TabAlign{})
            .text("abc")
            .format(format_kind::TabAlign{})
            .text("d")
            .hard_return()
            .format(format_kind::TabAlign{})
            .hard_return()
            .text("  ")
            .format(format_kind::TabAlign{})
            .text("~~~")
            .hard_return()
            .format(format_kind::TabAlign{})
            .build(),
        DocBuilder()
            .text("Costs:")
            .hard_return()
            .format(format_kind::TableRow{})
            .format(format_kind::TableCell{0})
            .on(9)
            .text("Title")
            .off(9)
            .format(format_kind::TableRow{})
            .format(format_kind::TableCell{0})
            .text("a")
            .format(format_kind::TableCell{1})
            .text("b")
            .format(format_kind::TableRow{})
            .format(format_kind::TableOff{})
            .text("one")
            .format(format_kind::TableOff{})
            .text("two")
            .build(),
        // A U+0000, white space to a reader, ends bold that cannot close
        // after it.
        DocBuilder().on(9).text(std::string("(a*\0", 4)).off(9).hard_return().build(),
    };
    for (const Document& document : documents) {
        const std::string markdown = export_markdown(document);
        EXPECT_EQ(export_markdown(import_markdown(markdown)), markdown);
    }
    // What looks like an empty list item, its paragraph going on after a
    // soft return, is text: its marker escaped, its spaces kept.
    const Document joined = DocBuilder().text("\\").hard_return().text("1)  ").soft_return().text("x").build();
    const std::string markdown = export_markdown(joined);
    EXPECT_EQ(markdown, "\\\\\\\n1\\) &#32;\nx");
    EXPECT_EQ(export_markdown(import_markdown(markdown)), markdown);
}

// Where the export's reckoning of the reader goes wrong, what it wrote is
// read back through the reader before it is given: asterisks the reader
// would take for text go out as tags, an address that text would run on
// into goes in angle brackets. Each document comes back the same (as far
// as Markdown keeps it), and the Markdown of what came back writes itself
// again.
TEST(MarkdownRoundTrip, WhatTheReaderWouldMisreadIsWrittenOtherwise) {
    struct Case {
        std::string title;
        Document document;
        std::string holds;  // in the Markdown written
    };
    const Case cases[] = {
        // A U+0000 last in italics that close at an empty line: white space
        // to the reader, so the asterisks there would not close.
        {"italics ending in U+0000 before an empty line",
         DocBuilder().on(7).text(std::string("/\0", 2)).hard_return().hard_return().text("x").off(7).build(), "<i>/"},
        // After a tag, asterisks before a vertical tab do not close.
        {"italics closing after a tag, before a vertical tab",
         DocBuilder().on(7).text("0").on(9).text("a,").off(9).off(7).text("\v").hard_return().text("y").build(),
         "<i>0"},
        {"bold around an address, then a code and a hard space",
         DocBuilder()
             .on(9)
             .text("ftp://f.org/x.")
             .format(format_kind::TableDefinition{{1200}})
             .off(9)
             .text("\u00a0 z")
             .build(),
         ""},
        // The codes after the address write nothing: the "!" would go into
        // its link.
        {"an address, codes that write nothing, then text",
         DocBuilder()
             .text("ftp://f.org/x.")
             .format(format_kind::TableRow{})
             .format(format_kind::TableDefinition{{1200}})
             .text("!")
             .build(),
         "<ftp://f.org/x>.\\!"},
        {"a bar in an address in a row begun by its code",
         DocBuilder().format(format_kind::TableRow{}).text("ftp://f.org/x.|").build(), "\\|"},
        // Plain asterisks stay asterisks.
        {"ordinary emphasis", DocBuilder().text("a ").on(9).text("b").off(9).text(" ").on(7).text("c.").off(7).text(" d").build(),
         "a **b** *c.* d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string markdown = export_markdown(c.document);
        EXPECT_NE(markdown.find(c.holds), std::string::npos) << markdown;
        const Document back = import_markdown(markdown);
        EXPECT_EQ(test::markdown_kept(back), test::markdown_kept(c.document)) << markdown;
        const std::string again = export_markdown(back);
        EXPECT_EQ(export_markdown(import_markdown(again)), again);
    }
}

// A table of `columns` columns whose second row has text in its last.
std::string wide_table(std::size_t columns) {
    std::string header = "|";
    std::string rule = "|";
    std::string row = "|";
    for (std::size_t k = 1; k <= columns; ++k) {
        header += " h" + std::to_string(k) + " |";
        rule += "---|";
        row += k == columns ? " x |" : " |";
    }
    return header + "\n" + rule + "\n" + row + "\n";
}

// Markdown read and written twice gives what it gave the first time.
std::string repeated(std::string_view unit, std::size_t times) {
    std::string text;
    for (std::size_t k = 0; k < times; ++k) text += unit;
    return text;
}

TEST(MarkdownRoundTrip, MarkdownWrittenTwiceIsTheSame) {
    const std::string inputs[] = {
        // A cell's white space at its edges, which the reader trims.
        "\u00a0\n|-\n&#10;;\n",
        // Inline math over two lines: its line end a space.
        "$\\\na f$\n",
        // Tildes after italics: none left bare to strike through.
        "*,*~~>*,*~~\n",
        // Three chained subscripts, whose braced base reads back nested
        // the other way.
        "$x_a_b_c$\n",
        // Bars in an equation in a cell, which would end it.
        "| a | b |\n|---|---|\n| $\\|x\\|$ | c |\n",
        // Rows with more cells than the reader keeps: the rest in the last.
        wide_table(34),
        // An item whose text a tab indents, then a hard return: the next
        // line must not go on in its paragraph.
        "+ \ty\\\nabc\n",
        // Italics of white space that a reader takes into an address
        // (written before the markers, so right after the address).
        "http://*\v/*\n",
        "<http://y>*\v*\n",
        // An address in an equation, white space last on the line: the
        // LaTeX stays as it is where an address in text is escaped.
        "$http://x$*\f\n",
        // A star, italics switched on, then a tab: written as text, it
        // reads back as a mark, so it is written as one.
        "**&#9;*\n",
        // A line heavier than the reader reads whole, of emphasis that is
        // not plain: cut anywhere, its runs written as tags.
        repeated("a*", 70000) + "\n",
        repeated("*a**b* ", 2) + repeated("c_d_", 80000) + "\n",
    };
    for (const std::string& input : inputs) {
        const Document document = import_markdown(input);
        const std::string once = export_markdown(document);
        const Document back = import_markdown(once);
        EXPECT_EQ(test::markdown_kept(back), test::markdown_kept(document)) << once;
        EXPECT_EQ(export_markdown(back), once) << input;
    }
}

}  // namespace
}  // namespace vt
