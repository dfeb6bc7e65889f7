// Markdown export: each element's text, the escapes, and the marker stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/latex/export_caveats.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "export/markdown/markdown_export.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {
namespace {

using test::DocBuilder;

struct ExportCase {
    std::string title;
    Document document;
    std::string markdown;
};

Document with_subdocument() {
    Document note = DocBuilder().text("in a note").build();
    return DocBuilder().text("a").note(SubdocumentKind::Footnote, 1, note).text("b").build();
}

TEST(MarkdownExport, EveryElementGivesItsText) {
    const ExportCase cases[] = {
        {"empty document", Document{}, ""},
        {"number sign escaped", DocBuilder().text("1#2").build(), "1\\#2"},
        {"the escaped characters", DocBuilder().text("\\`*_{}[<>#$!").build(), "\\\\\\`\\*\\_\\{\\}\\[\\<\\>\\#\\$\\!"},
        // A closing bracket goes out bare, so that "[1]" is not read back as
        // the display math "\[1\]".
        {"closing bracket bare", DocBuilder().text("[1]").build(), "\\[1]"},
        {"other punctuation unchanged", DocBuilder().text("a-b.c(d) ~ e+f|g").build(), "a-b.c(d) ~ e+f|g"},
        {"tab and Unicode unchanged", DocBuilder().text("x\tcaf\u00e9 \U0001F408").build(), "x\tcaf\u00e9 \U0001F408"},
        // White space first on a line is kept: as it stands where a reader
        // keeps it (on a line that goes on in the paragraph), else its first
        // character as its reference, so that no reader takes the line for
        // code or drops it.
        {"indent at a line start",
         DocBuilder().text("\tDear ").format(format_kind::TabAlign{}).text("Sir,").hard_return().text("    x").build(),
         "&#9;Dear \tSir,\\\n    x"},
        {"tabs first on lines",
         DocBuilder()
             .format(format_kind::TabAlign{})
             .format(format_kind::TabAlign{})
             .text("a")
             .hard_return()
             .text("  ")
             .format(format_kind::TabAlign{})
             .text(" b")
             .hard_return()
             .format(format_kind::TabAlign{})
             .hard_return()
             .text("c")
             .hard_return()
             .format(format_kind::TabAlign{})
             .build(),
         "&#9;\ta\\\n&#32; \t b\\\n&#9;\\\nc\\\n&#9;"},
        // Written as characters, the reference is no tab.
        {"characters of a tab reference", DocBuilder().text("&#9;").build(), "&\\#9;"},
        // Three tildes first on a line would open a fence when read back;
        // after a no-break space they are no fence.
        {"tilde first on a line", DocBuilder().text("~~~").hard_return().text(" \u00a0~~~ x ~").build(),
         "\\~~~\\\n \u00a0~~~ x ~"},
        {"struck text first on a line", DocBuilder().text("~~gone~~ x").build(), "~~gone~~ x"},
        // A single tilde a word touches would strike text through in
        // GitHub-style readers; between spaces, or doubled, it stays.
        {"single tildes", DocBuilder().text("~x~ a ~ b ~~c~~ ~/bin").build(), "\\~x\\~ a ~ b ~~c~~ \\~/bin"},
        // Other white space first on a line is no indent: the spaces after
        // it stay; a carriage return is its reference, text.
        {"spaces after other white space kept",
         DocBuilder().text("\u3000 x").hard_return().text("\u00a0  ~~~").hard_return().text("\r\u3000~~~").build(),
         "\u3000 x\\\n\u00a0  ~~~\\\n&#13;\u3000~~~"},
        // Inside emphasis tildes are escaped: GitHub-style readers would let
        // them keep the emphasis from closing.
        {"tilde after a marker", DocBuilder().on(9).text("~~~").off(9).build(), "**\\~\\~\\~**"},
        // A soft return is a line end inside a paragraph (a soft page a
        // space); a line ended inside a paragraph is a hard line break, an
        // empty line ends the paragraph.
        {"breaks of every kind",
         DocBuilder().text("a").hard_return().text("b").soft_return().text("c").hard_page().text("d").build(),
         "a\\\nb\nc\\\nd"},
        {"a soft page is a space", DocBuilder().text("a").element(element_kind::Break{BreakKind::SoftPage}).text("b").build(), "a b"},
        {"paragraphs and lines",
         DocBuilder()
             .text("Jan de Vries")
             .hard_return()
             .text("Elm Street Garden Group")
             .hard_return()
             .hard_return()
             .text("Dear Sir, ")
             .hard_return()
             .text("  ")
             .hard_return()
             .hard_return()
             .text("x")
             .hard_return()
             .build(),
         "Jan de Vries\\\nElm Street Garden Group\n\nDear Sir, \\\n&#32;&#32;\n\nx\n"},
        // Lines of bars are text: the one that would make a table's rule is
        // escaped.
        {"lines starting with a bar",
         DocBuilder()
             .text("Intro")
             .hard_return()
             .text("| a | b |")
             .hard_return()
             .text("|---|---|")
             .hard_return()
             .on(9)
             .text("| c")
             .off(9)
             .hard_return()
             .text("end")
             .build(),
         "Intro\\\n| a | b |\\\n\\|---|---|\\\n**| c**\\\nend"},
        {"an empty first line", DocBuilder().hard_return().text("a").build(), "\na"},
        // A line that holds only a hard space holds something.
        {"a line of a hard space",
         DocBuilder().text("a").hard_return().element(element_kind::HardSpace{}).hard_return().text("b").build(),
         "a\\\n\u00a0\\\nb"},
        // A table end with no table ends the line, unless nothing stands on
        // it.
        {"table end with no table",
         DocBuilder()
             .text("one")
             .format(format_kind::TableOff{})
             .text("two")
             .hard_return()
             .format(format_kind::TableOff{})
             .text("three")
             .build(),
         "one\\\ntwo\\\nthree"},
        {"soft page is a space",
         DocBuilder().text("one").element(element_kind::Break{BreakKind::SoftPage}).text("two").build(), "one two"},
        {"codes that end a line as a hard return",
         DocBuilder()
             .text("a")
             .element(code_kind("HRt-SPg", Bytes{0x8C}))
             .text("b")
             .element(code_kind("Dormant HRt", Bytes{0x99}))
             .text("c")
             .build(),
         "a\\\nb\\\nc"},
        {"tabs",
         DocBuilder()
             .text("Item")
             .format(format_kind::TabAlign{})
             .text("Quantity")
             .format(format_kind::TabAlign{})
             .text("Price")
             .build(),
         "Item\tQuantity\tPrice"},
        // A table is a pipe table: the first row its header, a rule under
        // it, a blank line around it; text before a row's first cell code
        // stands in its first cell.
        {"table rows and cells",
         DocBuilder()
             .text("Fuel costs:")
             .hard_return()
             .format(format_kind::TableRow{})
             .text("2003")
             .format(format_kind::TableCell{1})
             .text("11.75")
             .format(format_kind::TableCell{2})
             .text("1.150")
             .format(format_kind::TableRow{})
             .format(format_kind::TableCell{0})
             .text("2004")
             .format(format_kind::TableOff{})
             .text("after")
             .build(),
         "Fuel costs:\n\n| 2003 | 11.75 | 1.150 |\n|---|---|---|\n| 2004 |\n\nafter"},
        // A defined table: the rule has as many columns as the definition;
        // a bar in a cell is escaped; a break in a cell stays on its line.
        {"defined table",
         DocBuilder()
             .format(format_kind::TableDefinition{{1200, 1200, 1200}})
             .format(format_kind::TableCell{0})
             .text("Item")
             .format(format_kind::TableCell{1, 2})
             .text("a|b")
             .format(format_kind::TableRow{})
             .format(format_kind::TableCell{0})
             .text("Pond liner")
             .hard_return()
             .text("x")
             .format(format_kind::TableCell{1})
             .text("1")
             .format(format_kind::TableCell{2})
             .text("85.00")
             .format(format_kind::TableOff{})
             .build(),
         "| Item | | a\\|b |\n|---|---|---|\n| Pond liner x | 1 | 85.00 |\n"},
        // The header and its rule get as many cells as the widest row, or a
        // reader drops the cells past them.
        {"a first row narrower than the rest",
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
             .format(format_kind::TableRow{})
             .format(format_kind::TableCell{0})
             .text("d")
             .format(format_kind::TableOff{})
             .text("after")
             .build(),
         "| Costs | | |\n|---|---|---|\n| a | b | c |\n| d |\n\nafter"},
        {"a table the text ends in",
         DocBuilder()
             .text("x")
             .format(format_kind::TableRow{})
             .text("1")
             .format(format_kind::TableRow{})
             .text("2")
             .format(format_kind::TableCell{1})
             .text("3")
             .build(),
         "x\n\n| 1 | |\n|---|---|\n| 2 | 3 |\n"},
        {"hard space, hard hyphen, soft hyphen",
         DocBuilder()
             .text("a")
             .element(element_kind::HardSpace{})
             .text("b")
             .element(element_kind::HardHyphen{})
             .text("c")
             .element(element_kind::SoftHyphen{})
             .text("d")
             .build(),
         "a\u00a0b\u2010cd"},
        {"equation", DocBuilder().text("is ").equation("x over y").text(".").build(), "is $\\frac{x}{y}$."},
        {"retained LaTeX as it is", DocBuilder().equation(encode_latexhex("\\weird{x}")).build(), "$\\weird{x}$"},
        {"retained LaTeX holding a dollar", DocBuilder().equation(encode_latexhex("\\weird{$x$}")).build(),
         "$$\\weird{$x$}$$"},
        {"picture", DocBuilder().text("a").picture(100, 100, 0).text("b").build(),
         "a[Image omitted by lossy Markdown export]b"},
        {"codes and formats left out",
         DocBuilder()
             .text("a")
             .element(code_kind("Code", Bytes{0xC0}))
             .format(format_kind::LeftRightMargins{900, 1200})
             .text("b")
             .build(),
         "ab"},
        // As on screen, so the words around it stay apart.
        {"a character without a Unicode form",
         DocBuilder().text("a").element(element_kind::UnmappedChar{12, 72}).text("b").build(), "a\\[WPChar 12:72]b"},
        {"subdocument left out", with_subdocument(), "ab"},
        {"bold, italics, underline",
         DocBuilder().on(9).text("b").off(9).on(7).text("i").off(7).on(11).text("u").off(11).build(),
         "**b**<i>i</i><u>u</u>"},
        {"double underline as underline", DocBuilder().on(8).text("d").off(8).build(), "<u>d</u>"},
        {"other attributes left out", DocBuilder().on(14).on(10).text("r").off(10).off(14).build(), "r"},
        // Markers nest, open just before their text and close just after
        // it: white space stays outside, a run without text gets none.
        {"italics inside bold", DocBuilder().on(9).text("a ").on(7).text("b").off(7).off(9).build(), "**a *b***"},
        // Asterisks a reader could take otherwise (inside a word where others
        // are open, running into others) are HTML tags.
        {"italics inside bold at once", DocBuilder().on(9).text("a").on(7).text("b").off(7).off(9).build(), "**a<i>b</i>**"},
        {"overlapping runs", DocBuilder().on(9).text("a").on(7).text("b").off(9).text("c").off(7).build(),
         "**a<i>b</i>**<i>c</i>"},
        {"spaces outside the markers",
         DocBuilder().on(9).text("BACKGROUND: ").off(9).text("Text ").on(7).text(" x ").off(7).text("y").build(),
         "**BACKGROUND:** Text  *x* y"},
        {"what is open at the end is closed", DocBuilder().on(11).on(9).text("x").build(), "<u>**x**</u>"},
        {"an attribute off that is not on changes nothing",
         DocBuilder().on(9).text("a").off(7).text("b").off(9).build(), "**ab**"},
        // Switched on while on, an attribute stays where it is among the
        // others: the text is as it was, and nothing closes.
        {"a second on of the same attribute", DocBuilder().on(9).on(7).on(9).text("x").build(), "***x***"},
        {"a second on among others",
         DocBuilder().on(9).text("a").on(11).text("b,\x0b").on(9).text("c").build(), "**a<u>b,\x0b" "c</u>**"},
        {"a run ended and begun again over a space",
         DocBuilder().on(11).text("a").off(11).text(" ").on(11).text("b").build(), "<u>a</u> <u>b</u>"},
        {"a run ended and begun again at once", DocBuilder().on(9).text("a").off(9).on(9).text("b").build(), "**ab**"},
        {"a run without text writes no markers", DocBuilder().text("a").on(9).text(" ").off(9).text("b").build(),
         "a b"},
        // An empty line closes every marker; they open again after it.
        {"bold across an empty line",
         DocBuilder().text("a").on(9).text("b").hard_return().hard_return().text("c").off(9).text(" d").build(),
         "a**b**\n\n**c** d"},
        {"bold across a line break", DocBuilder().on(9).text("a").hard_return().text("b").off(9).build(), "**a\\\nb**"},
        {"bold on a new line", DocBuilder().text("a").hard_return().on(9).text("b").off(9).build(), "a\\\n**b**"},
        {"a line ending in a backslash", DocBuilder().text("C:\\").hard_return().text("x").build(), "C:\\\\\\\nx"},
        {"no final line feed added", DocBuilder().text("a").hard_return().build(), "a\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(export_markdown(c.document), c.markdown) << c.title;
}

// Lines as readers split them into blocks: a list item or quote is its
// mark and a tab (or indent), written as a mark where a reader takes it
// so; text that only looks like one is escaped; a hard return before a
// line that starts a block is a plain line feed; a soft return's line goes
// on in its paragraph.
TEST(MarkdownExport, LinesStartingBlocks) {
    const FormatKind tab = format_kind::TabAlign{};
    const FormatKind indent = format_kind::Indent{};
    const ExportCase cases[] = {
        {"a list after a line",
         DocBuilder().text("Shopping list:").hard_return().text("-").format(tab).text("bread").hard_return().text("-")
             .format(tab).text("milk").build(),
         "Shopping list:\n- bread\n- milk"},
        {"numbered items", DocBuilder().text("1.").format(tab).text("first").hard_return().text("2)").format(indent)
                               .text("second").build(),
         "1. first\n2) second"},
        {"nested items and a later paragraph",
         DocBuilder().text("-").format(tab).text("a").hard_return().text("  *").format(tab).text("b").hard_return()
             .hard_return().text("    c").build(),
         "- a\n  * b\n\n    c"},
        {"an empty item and a tab's second space", DocBuilder().text("-").format(tab).hard_return().text("+").format(tab)
                                                      .text(" x").build(),
         "-\n+  x"},
        {"list markers before spaces are text",
         DocBuilder().text("Shopping list:").hard_return().text("- bread").hard_return().text("1. first").hard_return()
             .text("2) x * y").build(),
         "Shopping list:\\\n\\- bread\\\n1\\. first\\\n2\\) x \\* y"},
        // An item numbered other than one cannot start after a paragraph's
        // line: it is text there.
        {"a number other than one after a line", DocBuilder().text("Steps:").hard_return().text("2.").format(tab).text("x").build(),
         "Steps:\\\n2\\.\tx"},
        {"quotes", DocBuilder().text(">").format(tab).text("a").hard_return().text(">").format(tab).hard_return().text(">")
                       .format(tab).text(">").format(tab).text("b").hard_return().hard_return().text("c").build(),
         "> a\n>\n> > b\n\nc"},
        {"a quote that flows", DocBuilder().text(">").format(tab).text("a").soft_return().text("b").hard_return().text(">")
                                   .format(tab).text("c").build(),
         "> a\nb\\\n> c"},
        {"quote-like text", DocBuilder().text("> a").hard_return().text("b > c").build(), "\\> a\\\nb \\> c"},
        // Four spaces after a mark would start code in it: the first is a
        // reference, and the mark stays a mark.
        {"a code line in a quote", DocBuilder().text(">").format(tab).text("    x = 1").hard_return().text(">").format(tab)
                                       .text("\ty").build(),
         "> &#32;   x = 1\\\n> \ty"},
        {"marks after a soft return are text", DocBuilder().text("a").soft_return().text("-").format(tab).text("b").build(),
         "a\n\\-\tb"},
        {"underlines and rules show as typed",
         DocBuilder().text("Title").hard_return().text("=====").hard_return().text("---").hard_return().hard_return()
             .text("- - -").build(),
         "Title\\\n\\=====\\\n\\---\n\n\\- - -"},
        {"a marker's text escaped", DocBuilder().text("-").format(tab).text("-").format(tab).text("-").build(), "- - \\-"},
        {"soft returns before block starts",
         DocBuilder().text("a").soft_return().text("- b").soft_return().text("1. c").soft_return().text("===")
             .soft_return().text("|d").soft_return().text("-:|").build(),
         "a\n\\- b\n1\\. c\n\\===\n|d\n\\-:|"},
        // White space first or last on a line is kept: a reader drops it
        // but from a reference.
        {"a soft return after two spaces", DocBuilder().text("a  ").soft_return().text("b").build(), "a &#32;\nb"},
        {"a soft return with nothing after it", DocBuilder().text("a").soft_return().hard_return().text("b").build(),
         "a \\\nb"},
        {"indent after a soft return kept", DocBuilder().text("a").soft_return().text("  b").build(), "a\n&#32; b"},
        {"white space last before an empty line and at the end",
         DocBuilder().text("a ").hard_return().hard_return().text("\tb  ").build(), "a&#32;\n\n&#9;b &#32;"},
        // Mid-line codes that move the text keep the words apart.
        {"indent and centring in a line",
         DocBuilder().text("1.").format(format_kind::Indent{}).text("First").hard_return().text("Left")
             .format(format_kind::TabAlign{3}).text("Centre").build(),
         "1. First\\\nLeft Centre"},
        // Equations read back whole: no white space inside the dollars, no
        // digit after the closing one; LaTeX holding an empty line a fence
        // of its own on its line, else without that line.
        {"an equation ending in a space", DocBuilder().equation("x SUP 2 ~").text(" y").build(), "$x^{2}\\ {}$ y"},
        {"a digit after an equation", DocBuilder().equation("x").text("5").build(), "$x$&#53;"},
        {"an empty equation", DocBuilder().equation(encode_latexhex("")).build(), "${}$"},
        {"LaTeX holding an empty line",
         DocBuilder().text("a").hard_return().equation(encode_latexhex("x % one\n\ny")).hard_return().text("b ")
             .equation(encode_latexhex("x % one\n \ny")).build(),
         "a\n```latex\nx % one\n\ny\n```\nb $x % one\ny$"},
        // References and intraword underscores.
        {"an ampersand that would be a reference", DocBuilder().text("AT&amp;T & co &x").build(), "AT\\&amp;T & co &x"},
        {"underscores inside words", DocBuilder().text("snake_case _a_ b_").build(), "snake_case \\_a\\_ b\\_"},
    };
    for (const auto& c : cases) EXPECT_EQ(export_markdown(c.document), c.markdown) << c.title;
}

// A comment a WP 6.x file keeps as a code is named among what both exports
// leave out.
TEST(MarkdownExport, AKeptCommentIsNamedAmongWhatIsLeftOut) {
    Document document = DocBuilder().text("a").build();
    Element comment(code_kind("WP6 D4:1D", Bytes{0xD4, 0x1D, 0x0B, 0x00, 0x80, 0x01, 0x04, 0x00, 0x0B, 0x00, 0xD4}));
    comment.origin = 1;
    document.elements.push_back(comment);
    EXPECT_EQ(markdown_left_out(document), "Left out of the Markdown: 1 comment");
    // Counted among plain text and other parts too.
    Document mixed = DocBuilder().text("plain text").note(SubdocumentKind::Footnote, 1, DocBuilder().text("n").build()).build();
    mixed.elements.push_back(comment);
    mixed.elements.insert(mixed.elements.size(), DocBuilder().text("more text").hard_return().build().elements);
    EXPECT_EQ(markdown_left_out(mixed), "Left out of the Markdown: 1 footnote, 1 comment");
    const std::vector<std::string> caveats = export_caveats(document);
    EXPECT_NE(std::find(caveats.begin(), caveats.end(),
                        std::string(kCaveatLeftOut) + "1 comment" + std::string(kCaveatLeftOutEnd)),
              caveats.end());
}

// A long document is written paragraph by paragraph as each is written
// alone: what the writer looks at around an element (the characters beside
// an underscore or a tilde, the rest of a word that may be an address, where
// a run of bold ends) is the same wherever in the document it stands.
TEST(MarkdownExport, ALongDocumentWritesEachParagraphAsAlone) {
    const auto paragraph = [](DocBuilder& builder) -> DocBuilder& {
        return builder.text("a_b _c x~y ~z~ http://x.org/a_b, www.y.org/~q and ")
            .on(9)
            .text("bold")
            .on(8)
            .text(" both")
            .off(9)
            .text(" italics")
            .off(8)
            .text(": 5 & 6 &amp;")
            .soft_return()
            .text("> - 1. not marks")
            .hard_return()
            .text("-")
            .ch(U'\t')
            .text("an item");
    };
    DocBuilder one;
    const std::string alone = export_markdown(paragraph(one).build());
    // Enough elements for the writer to move on through many stretches of
    // the document.
    constexpr int kParagraphs = 2000;
    DocBuilder many;
    std::string expected;
    for (int k = 0; k < kParagraphs; ++k) {
        if (k > 0) {
            many.hard_return().hard_return();
            expected += "\n\n";
        }
        paragraph(many);
        expected += alone;
    }
    EXPECT_EQ(export_markdown(many.build()), expected);
}

// Web addresses as readers that link them read them: as they stand where
// that is safe, in angle brackets where an escape would go into the link,
// and a hard line break after one as two spaces.
TEST(MarkdownExport, WebAddresses) {
    const ExportCase cases[] = {
        {"as it stands", DocBuilder().text("see http://example.com/a_b.htm#part.").build(),
         "see http://example.com/a_b.htm#part."},
        {"www and a trailing parenthesis", DocBuilder().text("(www.x.org/a(b)) ftp://f.org/x").build(),
         "(www.x.org/a(b)) ftp://f.org/x"},
        {"characters that need escapes", DocBuilder().text("http://x.com/a*b_ and https://y.com/$z").build(),
         "<http://x.com/a*b>\\_ and <https://y.com/$z>"},
        // Punctuation a reader leaves out of the address stands as it is
        // after it; other characters that need an escape end an address
        // with a scheme in angle brackets, and keep one without a scheme
        // from being linked.
        {"followed by punctuation", DocBuilder().text("http://x.com/a! and www.x.org?!").build(),
         "http://x.com/a! and www.x.org?!"},
        {"followed by an escaped character", DocBuilder().text("http://x.com/a![b www.x.org/*").build(),
         "<http://x.com/a![b> www\\.x.org/\\*"},
        {"a hard line break after one",
         DocBuilder().text("http://x.com/a").hard_return().text("(www.x.org).").hard_return().text("<http://y.com>").build(),
         "http://x.com/a  \n(www.x.org).  \n\\<http://y.com>"},
        // After an escaped "<" an address runs on through a ">".
        {"a hard line break after one in escaped angle brackets",
         DocBuilder().text("Inc. <http://fsf.org/>").hard_return().text("x").build(), "Inc. \\<http://fsf.org/>  \nx"},
        {"white space after one last on its line", DocBuilder().text("http://x.com/a ").build(), "http\\://x.com/a&#32;"},
        {"inside a word it is text", DocBuilder().text("xhttp://x.com/a_b*").build(), "xhttp://x.com/a_b\\*"},
    };
    for (const auto& c : cases) EXPECT_EQ(export_markdown(c.document), c.markdown) << c.title;
}

}  // namespace
}  // namespace vt
