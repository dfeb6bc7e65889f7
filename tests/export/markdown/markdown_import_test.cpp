// Markdown import: lines and blocks, lists, quotes, fences, tables and the
// inlines, each case with its exact elements.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp6/write_wp6_document.hpp"
#include "export/markdown/element_dump.hpp"
#include "export/markdown/markdown_import.hpp"

namespace vt {
namespace {

using test::dump_elements;
using test::equation_dump;

// Spellings the element dump uses for a code: a short name between U+27E8 and U+27E9. Expected
// texts are put together from these constants, so if the dump spells a code differently, the
// change has to be made here and nearly every case follows. BR is a hard return, SR a soft one.
const std::string kBr = "\u27E8BR\u27E9";
const std::string kSr = "\u27E8SR\u27E9";
const std::string kBoldOn = "\u27E8+B\u27E9";
const std::string kBoldOff = "\u27E8-B\u27E9";
const std::string kItalicsOn = "\u27E8+I\u27E9";
const std::string kItalicsOff = "\u27E8-I\u27E9";
const std::string kUnderlineOn = "\u27E8+U\u27E9";
const std::string kUnderlineOff = "\u27E8-U\u27E9";
const std::string kTab = "\u27E8Tab\u27E9";

// Wraps a text in an on and an off code, and calls nest: bold("a " + italics("b")) is bold on, "a
// ", italics on, "b", italics off, bold off. The order in which codes open and close is therefore
// part of what a case checks. The inner text may hold returns, as the two-line heading "Sub",
// "title" does.
std::string bold(const std::string& inner) { return kBoldOn + inner + kBoldOff; }
std::string italics(const std::string& inner) { return kItalicsOn + inner + kItalicsOff; }
std::string underline(const std::string& inner) { return kUnderlineOn + inner + kUnderlineOff; }

// One input with its full expected dump. The fields are filled by position and all three are
// strings, so a swapped pair still compiles and shows up only as a failing comparison.
struct ImportCase {
    // Printed when a check fails. The checks of a loop share their source lines, so the title is
    // what tells the cases apart.
    std::string title;
    // A std::string rather than a C string, so that a case can hold a NUL when it gives its
    // length: "$a\0b$ $c\x19" "d$ $e\x7f$" is 16 characters. That literal is written in two parts
    // because the d after \x19 would otherwise be read as one more hex digit.
    std::string markdown;
    // Compared for equality with the whole dump, not searched for in it, so a stray code or space
    // anywhere fails the case.
    std::string elements;
};

// Each case is imported by itself into a new document, so cases share nothing and may be added or
// reordered freely. The checks are EXPECT, not ASSERT: one failing case does not hide those after
// it.
TEST(MarkdownImport, EveryRuleGivesItsElements) {
    // An example read through: "a  \nb \nc\t" gives a, hard return, b, soft return, c. The two
    // spaces before the first line end make it hard, the single space before the second goes and
    // leaves it soft, and the tab after c goes as well. A backslash of the Markdown is doubled in
    // the literal, so "\\*a" is the three characters backslash, asterisk, a.
    const ImportCase cases[] = {
        // Lines: a line end inside a paragraph a soft return, every other
        // one a hard return, the text's last one kept only when the text
        // ends in a line end.
        {"two lines", "a\nb", "a" + kSr + "b"},
        {"two lines and a final line feed", "a\nb\n", "a" + kSr + "b" + kBr},
        {"CR LF", "a\r\nb\r\n", "a" + kSr + "b" + kBr},
        {"a lone CR ends a line", "a\rb\r", "a" + kSr + "b" + kBr},
        {"lone CRs end lines, blank ones too", "a\r\r\rb", "a" + kBr + kBr + kBr + "b"},
        {"CR, then LF, then CR LF", "a\r\nb\n\rc\r\n", "a" + kSr + "b" + kBr + kBr + "c" + kBr},
        {"a lone CR ends a fence's line", "```\rcode\r```\rx", "code" + kBr + kBr + "x"},
        {"empty text", "", ""},
        {"one line feed", "\n", kBr},
        {"blank lines are empty lines", "a\n\n\nb", "a" + kBr + kBr + kBr + "b"},
        {"a blank line's spaces and tabs go", "a\n \t\nb", "a" + kBr + kBr + "b"},
        {"paragraph lines join", "one\ntwo words\n", "one" + kSr + "two words" + kBr},
        // A reader drops the white space around a soft line break, and
        // after the last line.
        {"indentation of the first line stays", "  x\n    y", "  x" + kSr + "y"},
        {"two spaces end a line", "a  \nb \nc\t", "a" + kBr + "b" + kSr + "c"},

        // Lines that start a block of their own, and lines that cannot go on.
        {"a number other than one goes on in a paragraph", "Steps:\n2. x", "Steps:" + kSr + "2. x"},
        {"a single dash underlines", "a\n-\nb", bold("a") + kBr + "b"},
        {"a heading and a quote start blocks", "a\n# h\nb\n> q\nc", "a" + kBr + bold("h") + kBr + "b" + kBr + ">" + kTab + "q" + kSr + "c"},
        {"underlined headings", "Title\n=====\n\nSub\ntitle\n---\ntext",
         bold("Title") + kBr + kBr + bold("Sub" + kSr + "title") + kBr + "text"},
        {"an underlined heading after a link definition", "[d]: /u\nTitle\n===\ntext\n\n[e]: /v\nSub\n---",
         bold("Title") + kBr + "text" + kBr + kBr + bold("Sub")},
        {"inline HTML goes on", "a\n<u>b</u>", "a" + kSr + underline("b")},
        {"indented code keeps its lines", "a\n\n    x\n      y\n", "a" + kBr + kBr + "    x" + kBr + "      y" + kBr},

        // Lists: each marker followed by a tab, the indentation of nested
        // items and of an item's later paragraphs kept.
        {"a list after a paragraph", "Shopping list:\n- bread\n- milk\nbutter",
         "Shopping list:" + kBr + "-" + kTab + "bread" + kBr + "-" + kTab + "milk" + kSr + "butter"},
        {"numbered items", "1. first\n2) second\n   more", "1." + kTab + "first" + kBr + "2)" + kTab + "second" + kSr + "more"},
        {"nested lists", "- a\n  * b\n    + c\n10.  d",
         "-" + kTab + "a" + kBr + "  *" + kTab + "b" + kBr + "    +" + kTab + "c" + kBr + "10." + kTab + " d"},
        {"an item's second paragraph", "1. a\n\n   b\n2. c", "1." + kTab + "a" + kBr + kBr + "   b" + kBr + "2." + kTab + "c"},
        {"a tab after the marker", "-\tx", "-" + kTab + "x"},
        {"an empty item and one whose text starts below", "- a\n-\n-\n  b",
         "-" + kTab + "a" + kBr + "-" + kTab + kBr + "-" + kTab + kBr + "  b"},
        {"a list inside a quote", "> - a\n>   - b", ">" + kTab + "-" + kTab + "a" + kBr + ">" + kTab + "  -" + kTab + "b"},
        {"escaped markers are text", "1\\. a\n\n\\- b\n\n\\* c\n\n2\\) d\n\n&#42; e\n\n\\+ f",
         "1. a" + kBr + kBr + "- b" + kBr + kBr + "* c" + kBr + kBr + "2) d" + kBr + kBr + "* e" + kBr + kBr + "+ f"},

        // Quotes: a mark and a tab first on each line of text, none after a
        // soft line break; a line of marks is those marks.
        {"a quote flows", "> quoted text that\n> wraps here", ">" + kTab + "quoted text that" + kSr + "wraps here"},
        {"a quote's hard line break", "> a\\\n>b\\\nc", ">" + kTab + "a" + kBr + ">" + kTab + "b" + kBr + "c"},
        {"a quote's paragraphs", "> a\n>\n> > b", ">" + kTab + "a" + kBr + ">" + kTab + kBr + ">" + kTab + ">" + kTab + "b"},
        {"a quoted code block", "> ```\n> x\n>   y\n> ```", ">" + kTab + "x" + kBr + ">" + kTab + "  y"},

        // What the document cannot hold is left out, an empty line in its
        // place where it parts two lines of text.
        {"a rule", "a\n***\nb\n\n---\n\nc", "a" + kBr + kBr + "b" + kBr + kBr + kBr + "c"},
        {"an HTML block", "<div align=\"center\">\n<img src=\"x\">\n</div>\n\nText", kBr + "Text"},
        {"HTML inline", "a <span>b</span> <!-- c -->d", "a b d"},
        {"a picture is its description", "![the logo](logo.png) x", "the logo x"},

        // Hard line breaks: a backslash or two spaces before a line end,
        // when a line holding something follows in the paragraph.
        {"hard line break", "Jan de Vries\\\nElm Street\n", "Jan de Vries" + kBr + "Elm Street" + kBr},
        {"hard line break before an indented line", "a\\\n \tb", "a" + kBr + " " + kTab + "b"},
        {"backslash before an empty line", "a\\\n\nb", "a\\" + kBr + kBr + "b"},
        {"backslash before the last line feed", "a\\\n", "a\\" + kBr},
        {"backslash before a fence", "a\\\n```\nc\n```", "a\\" + kBr + kBr + "c"},
        {"escaped backslash before a line feed", "a\\\\\nb", "a\\" + kSr + "b"},
        {"hard line break inside emphasis", "**a\\\nb**", bold("a" + kBr + "b")},
        {"a backslash in a code span is a character", "`a\\\nb`", "a\\ b"},

        // Tabs: the tab code the Tab key inserts, also from the character
        // reference the export writes for a tab first on a line.
        {"tab", "a\tb\tc", "a" + kTab + "b" + kTab + "c"},
        {"tab reference", "&#9;x &#9;", kTab + "x " + kTab},
        {"escaped tab reference", "\\&#9;", "&#9;"},
        {"other tab references", "&#09; &#x9; &Tab;", kTab + " " + kTab + " " + kTab},
        {"references", "AT&amp;T caf&eacute; &#169; &#x263A; &ngE; &#0; &#10;&#13;",
         "AT&T caf\u00e9 \u00a9 \u263A \u2267\u0338 \uFFFD  \r"},
        {"what is no reference stays", "&#9 &nosuch; &#1234567890; &#xG; & amp;", "&#9 &nosuch; &#1234567890; &#xG; & amp;"},
        {"escaped reference", "\\&amp;", "&amp;"},
        {"tab reference in a code span stays", "`&#9;`", "&#9;"},
        {"tab in a code fence", "```\n\tx\n```\n", kTab + "x" + kBr},

        // Fences.
        {"four backticks are not closed by three", "````\ncode\n```\n````\nafter",
         "code" + kBr + "```" + kBr + kBr + "after"},
        {"a fence line with words does not close it", "```\ncode *x*\n``` and more\n ```  \nafter",
         "code *x*" + kBr + "``` and more" + kBr + kBr + "after"},
        {"tildes with words do not close", "~~~\na\n~~~ b\n~~~~\n", "a" + kBr + "~~~ b" + kBr},
        {"five backticks close four", "````\nc\n`````\n", "c" + kBr},
        {"tildes", "~~~ python\n  x = 1\n~~~\n", "  x = 1" + kBr},
        {"a tilde fence is not closed by backticks", "~~~\na\n```\n", "a" + kBr + "```" + kBr},
        {"indented opening and closing", "  ```\n code\n  ```\n", " code" + kBr},
        {"two backticks open no fence", "``\nx\n``", "x"},
        {"three backticks closed on the line are a code span", "```a```\nb", "a" + kSr + "b"},
        {"a tilde fence may hold backticks in its info", "~~~ x`y\na\n~~~", "a"},
        {"latex fence", "```latex\nx^2\n```\n", equation_dump("x^2") + kBr},
        {"math fence, info trimmed", "```  math \n \\alpha + 1 \n```\n", equation_dump("\\alpha + 1") + kBr},
        {"math fence holding several lines", "~~~math\na\n\n+ b\n~~~", equation_dump("a\n\n+ b")},
        {"empty math fence", "```math\n```\n", equation_dump("") + kBr},
        {"info in another case is code", "```LaTeX\nx^2\n```\n", "x^2" + kBr},
        {"info with more words is code", "```latex x\nx^2\n```\n", "x^2" + kBr},
        {"unclosed math fence is text", "```math\nx^2\n", "x^2" + kBr},
        {"unclosed fence at the end without a line feed", "```\nx", "x"},
        {"math that does not convert is kept", "```math\n\\unknowncommand{x}\n```",
         equation_dump("\\unknowncommand{x}")},
        {"text before a fence is read first", "*a*\n```\n*b*\n```\n*c*\n",
         italics("a") + kBr + kBr + "*b*" + kBr + kBr + italics("c") + kBr},
        {"an emphasis does not reach over a fence", "*a\n```\nb\n```\nc*", "*a" + kBr + kBr + "b" + kBr + kBr + "c*"},
        {"code right after a quote's text parted by a line of its marks", "> a\n> ```\n> b\n> ```\n> c",
         ">" + kTab + "a" + kBr + ">" + kTab + kBr + ">" + kTab + "b" + kBr + ">" + kTab + kBr + ">" + kTab + "c"},
        {"code opening a list item's line is no text before it", "- ```\n  b\n  ```\n- c",
         "-" + kTab + kBr + "  b" + kBr + kBr + "-" + kTab + "c"},
        {"text right after indented code parted", "    a\nb", "    a" + kBr + kBr + "b"},
        {"a blank line already parts code from text", "a\n\n```\nb\n```\n\nc", "a" + kBr + kBr + "b" + kBr + kBr + "c"},
        {"an emphasis does not reach over a blank line", "a *b\n\nc* d", "a *b" + kBr + kBr + "c* d"},
        {"an emphasis does not reach into a list", "a *b\n- c* d", "a *b" + kBr + "-" + kTab + "c* d"},
        {"a closed code fence last loses its final hard return", "```\nx\n```", "x"},

        // Math.
        {"three equations on a line", "$a$ and $b$ and $$c$$",
         equation_dump("a") + " and " + equation_dump("b") + " and " + equation_dump("c")},
        {"escaped brackets and parentheses", "See \\[citation needed\\] here \\(y\\)", "See [citation needed] here (y)"},
        {"math content trimmed", "$$  x^2 \n$$", equation_dump("x^2")},
        {"a space a backslash keeps stays", "$$y\\ $$", equation_dump("y\\ ")},
        {"a space before the closer closes nothing", "$x^2\\ $ is text", "$x^2\\ $ is text"},
        {"prices", "It costs $5 and $6 in total, $x^2$ and $1.", "It costs $5 and $6 in total, " + equation_dump("x^2") + " and $1."},
        {"dollars before white space open nothing", "$ x$ and $x $ y", "$ x$ and $x $ y"},
        {"a closer before a digit closes nothing", "$a$5 and $b", "$a$5 and $b"},
        {"escaped dollar", "\\$5", "$5"},
        {"escaped dollars are no math", "\\$x\\$ and &#36;y&#36;", "$x$ and $y$"},
        {"escaped closer skipped", "$a\\$b$", equation_dump("a\\$b")},
        {"an even run of backslashes does not escape", "$a\\\\$b", equation_dump("a\\\\") + "b"},
        {"dollar without closer", "costs $5", "costs $5"},
        {"double dollar without its closer is two characters", "$$x$", "$" + equation_dump("x")},
        {"math spans lines", "$a\nb$", equation_dump("a\nb")},
        {"math ends at the paragraph", "$a\n\nb$", "$a" + kBr + kBr + "b$"},
        {"no math in code or links", "`$x$` [$y$](u) <http://a/$b$>", "$x$ $y$ (u) http://a/$b$"},
        {"math holding a control character is text", std::string("$a\0b$ $c\x19" "d$ $e\x7f$", 16),
         std::string("$a\0b$ $c\x19" "d$ $e\x7f$", 16)},
        {"math before emphasis", "$a*b$ *c*", equation_dump("a*b") + " " + italics("c")},

        // Code spans.
        {"code span", "`*x*`", "*x*"},
        {"one space goes at each end", "`` a ` b ``", "a ` b"},
        {"only spaces stay", "`  `", "  "},
        {"a run closes only at as many", "`a`` b` x `a``b` y", "a`` b x a``b y"},
        {"a run without its closer is text", "``a`", "``a`"},
        {"unclosed code span", "``a", "``a"},
        {"code span across lines", "`a\nb`", "a b"},

        // Headings.
        {"heading", "# Title\n", bold("Title") + kBr},
        {"heading of six, trimmed and parsed", "###### *T*  x  \nnext", bold(italics("T") + "  x") + kBr + "next"},
        {"bold inside a heading", "# a **b**", bold("a b")},
        {"seven number signs", "####### x", "####### x"},
        {"number sign without space", "#Title", "#Title"},
        {"number sign in a line", "a # b", "a # b"},
        {"heading after a line", "a\n## b", "a" + kBr + bold("b")},
        {"heading with nothing after it", "# ", ""},
        {"heading after an equation is not", "$x$# t", equation_dump("x") + "# t"},

        // Emphasis.
        {"four asterisks in a line", "a ****", "a ****"},
        {"escaped asterisk", "\\*a", "*a"},
        {"escaped closer skipped", "*a\\*b*", italics("a*b")},
        {"bold and italics", "**b** *i* __B__ _I_",
         bold("b") + " " + italics("i") + " " + bold("B") + " " + italics("I")},
        {"underline", "<u>u</u>", underline("u")},
        {"underline left open ends with its block", "<u>a\n\nb</u>", underline("a") + kBr + kBr + "b"},
        {"underline opened inside emphasis ends with it", "*a <u>b* c</u>", italics("a " + underline("b")) + " c"},
        {"italics holding bold", "***a***", italics(bold("a"))},
        {"bold holding italics at its end", "**a *b***", bold("a " + italics("b"))},
        {"italics holding bold at its end", "*a **b***", italics("a " + bold("b"))},
        {"italics inside a word", "re*al*ly", "re" + italics("al") + "ly"},
        {"underscores inside a word", "snake_case_name", "snake_case_name"},
        {"asterisks between spaces", "2 * 3 * 4", "2 * 3 * 4"},
        {"bold then italics at once", "**a***b*", bold("a") + italics("b")},
        {"emphasis inside emphasis", "_foo _bar_ baz_", italics("foo bar baz")},
        {"emphasis over lines", "*a\nb*", italics("a" + kSr + "b")},
        {"emphasis without a closer", "*a", "*a"},
        {"struck text keeps its tildes", "~~gone~~ and ~x~ ~~~y~~~", "~~gone~~ and ~~x~~ ~~~y~~~"},

        // Links: the text, then the address; an address shown as itself is
        // that text alone.
        {"link", "[text](http://x/y_z)", "text (http://x/y_z)"},
        {"link text parsed, target not", "[*a*](*b*)", italics("a") + " (*b*)"},
        {"link without its parenthesis", "[text](target", "[text](target"},
        {"link without its target", "[text] (x)", "[text] (x)"},
        {"autolinks", "<http://x.com/a*b_c*> <mailto:a@b> <u>x</u> <1a:b> <a_b@x-y.org> <a@-b>",
         "http://x.com/a*b_c* mailto:a@b " + underline("x") + " <1a:b> a_b@x-y.org <a@-b>"},
        {"addresses in text", "see www.example.com, http://x.org/a_b. and a@b.org!", "see www.example.com, http://x.org/a_b. and a@b.org!"},
        {"empty link text", "[](x)", " (x)"},
        {"a badge", "[![build](https://ci.example/x.svg)](https://ci.example/x)", "build (https://ci.example/x)"},
        {"a reference link", "See [the text][ref] and [ref].\n\n[ref]: https://x.org/a \"title\"\n",
         "See the text (https://x.org/a) and ref (https://x.org/a)." + kBr + kBr},

        // Escapes and other characters.
        {"escape of every punctuation range", "\\!\\/\\:\\@\\[\\`\\{\\~", "!/:@[`{~"},
        {"backslash before a letter", "\\a", "\\a"},
        {"backslash at the end", "a\\", "a\\"},
        {"escaped backslash", "\\\\*a*", "\\" + italics("a")},
        {"Unicode passes", "caf\u00e9 \U0001F408", "caf\u00e9 \U0001F408"},
        {"control characters pass", std::string("a\x01\0\x7f\x1b b", 7), std::string("a\x01\0\x7f\x1b b", 7)},
        // Dollars around nothing but white space are no equation.
        {"dollars around nothing", "$$$$", "$$$$"},
        {"dollars around a space", "$$ $$", "$$ $$"},
    };
    for (const auto& c : cases) {
        // Kept in a variable because three separate properties of the same import are checked
        // below.
        const Document document = import_markdown(c.markdown);
        EXPECT_EQ(dump_elements(document), c.elements) << c.title;
        // An import fills a whole document, yet the result has to count as unchanged until
        // something is done to it.
        EXPECT_FALSE(document.modified) << c.title;
        // What the Markdown gives has to stand among the elements, even codes at the very start
        // such as the bold of a heading. Nothing may be put into the initial codes instead.
        EXPECT_TRUE(document.initial_codes.empty()) << c.title;
    }
}

// Pipe tables are tables of the document, cell by cell.
TEST(MarkdownImport, TablesKeepEveryCell) {
    // The number in the dump's table code is the count of columns, here two; the wide tables
    // further down look for 32 and 5 in the same place.
    const std::string kTable2 = "\u27E8Table 2\u27E9";
    // Stands before the first cell of each row, the header row included. The delimiter line of
    // dashes gives no row of its own.
    const std::string kRow = "\u27E8Row\u27E9";
    // Ends the table and its line: no hard return comes between the last row and this code, nor
    // for a single blank line after the table. With two blank lines, as in the third case, one
    // hard return follows it.
    const std::string kOff = "\u27E8TableOff\u27E9";
    // Columns count from 0 and start over in each row. A row shorter than the header is filled up
    // with empty cells: in the first case the row holding "c\|d" has one cell, as the escaped bar
    // is text, and cell(1) is still expected after it.
    const auto cell = [](int column) { return "\u27E8Cell " + std::to_string(column) + "\u27E9"; };
    const ImportCase cases[] = {
        {"a table and the line after it", "| a | *b* |\n|---|:-:|\n| c\\|d |\n\nafter",
         kTable2 + kRow + cell(0) + "a" + cell(1) + italics("b") + kRow + cell(0) + "c|d" + cell(1) + kOff + "after"},
        {"after a line of text, a table last", "Costs:\n| a | b |\n| - | - |\n| 1 | 2 |\n",
         "Costs:" + kBr + kTable2 + kRow + cell(0) + "a" + cell(1) + "b" + kRow + cell(0) + "1" + cell(1) + "2" + kOff},
        {"an empty line after the table's end", "| a | b |\n|---|---|\n\n\nx",
         kTable2 + kRow + cell(0) + "a" + cell(1) + "b" + kOff + kBr + "x"},
        {"empty first cells", "| | x |\n|---|---|\n| | y |", kTable2 + kRow + cell(0) + cell(1) + "x" + kRow + cell(0) + cell(1) + "y" + kOff},
    };
    // Dumps only the elements; the other properties of an imported document are covered by the
    // test above.
    for (const auto& c : cases) EXPECT_EQ(dump_elements(import_markdown(c.markdown)), c.elements) << c.title;

    // Wider than 32 columns: the rest in the last cell.
    std::string header = "|";
    // The delimiter row, built in step with the header. The two need the same number of cells, or
    // the lines are not a table at all.
    std::string rule = "|";
    // Columns c0 to c33, two more than the 32 a table can have, so that c32 and c33 have to find a
    // place in the last cell.
    for (int k = 0; k < 34; ++k) {
        header += " c" + std::to_string(k) + " |";
        rule += "---|";
    }
    // A header and its delimiter row are already a table, so no further row is needed here.
    const std::string wide = dump_elements(import_markdown(header + "\n" + rule + "\n"));
    // The table has to declare 32 columns, not the 34 of its source. The whole dump is printed on
    // failure.
    EXPECT_NE(wide.find("\u27E8Table 32\u27E9"), std::string::npos) << wide;
    // Column 31 is the last of the 32. Its own text and the two cells past it are joined with a
    // spaced bar, and the table's end right after c33 shows that nothing else was added to the
    // row.
    EXPECT_NE(wide.find(cell(31) + "c31 | c32 | c33" + kOff), std::string::npos) << wide;
    // Empty cells there add a bar but no white space at the cell's ends.
    std::string row = "|";
    // A row of 36 cells, empty but for x in cell 33. Cell 31, which takes in the rest, is thus
    // empty itself, and empty cells stand both before and after the x.
    for (int k = 0; k < 36; ++k) row += k == 33 ? " x |" : " |";
    // The header and the delimiter row grow by two cells to 36, to match the row below them.
    const std::string sparse =
        dump_elements(import_markdown(header + " c34 | c35 |\n" + rule + "---|---|\n" + row + "\n"));
    // Traced from the empty cell 31: cell 32 adds a bar, cell 33 a bar, a space and x, and cells
    // 34 and 35 a space and a bar each, which makes "|| x | |". No space comes before the first
    // bar, as the cell holds no text yet, and none after the last one.
    EXPECT_NE(sparse.find(cell(31) + "|| x | |" + kOff), std::string::npos) << sparse;

    // A small file that is one ordinary table keeps it whole: a hundred
    // rows of five short cells.
    std::string numbers = "| a | b | c | d | e |\n|---|---|---|---|---|\n";
    // Row k holds k to k + 4, so neighbouring rows share most of their numbers and the largest
    // number of a row is always in its last cell.
    for (int k = 0; k < 100; ++k) numbers += fmt::format("| {} | {} | {} | {} | {} |\n", k, k + 1, k + 2, k + 3, k + 4);
    const std::string table = dump_elements(import_markdown(numbers));
    // Nothing may stand before the table, and it has to have its five columns. The message is cut
    // to the start of the dump, which is long here.
    EXPECT_TRUE(table.starts_with("\u27E8Table 5\u27E9")) << table.substr(0, 200);
    // The last row is k = 99, whose last cell is 99 + 4 = 103. No earlier row reaches that number,
    // so finding it in column 4 right before the table's end shows that the rows were read through
    // to the last.
    EXPECT_NE(table.find(cell(4) + "103" + kOff), std::string::npos) << table.substr(table.size() - 200);
}

// Counts elements directly, which the dump, being one run of text, does not show. Each character
// is one element and each return is one.
TEST(MarkdownImport, LineSplitsGiveThreeAndFourElements) {
    // The elements are a, a soft return and b.
    EXPECT_EQ(import_markdown("a\nb").elements.size(), 3u);
    // The final line end adds a hard return as an element of its own.
    EXPECT_EQ(import_markdown("a\nb\n").elements.size(), 4u);
}

// A byte that is not valid UTF-8 must neither stop the import nor take its neighbours with it.
TEST(MarkdownImport, InvalidUtf8IsReadAsReplacementCharacters) {
    // 0xFF occurs nowhere in UTF-8. It becomes one replacement character, and the asterisk right
    // after it still opens italics.
    EXPECT_EQ(dump_elements(import_markdown("a\xff*b*")), "a\uFFFD" + italics("b"));
    // 0xC3 starts a two-byte character, but the text ends before its second byte. The lone first
    // byte gives one replacement character.
    EXPECT_EQ(dump_elements(import_markdown("\xc3")), "\uFFFD");
}

// Printable ASCII is kept a byte a character; the elements, what a save
// writes of them and its finding that the text is not the file's own are
// those of the same elements stored one by one.
TEST(MarkdownImport, TextIsStoredCompactlyAsTheSameElements) {
    // Builds one long paragraph: there is no blank line in it, so the line ends between its lines
    // are soft returns and only the last is hard.
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "Plain words, **bold** and caf\u00e9 ~ " + std::to_string(i) + "\n";
        // Tabs and control characters are kept with the text around them.
        if (i % 50 == 7) text += std::string("\x01\x7f and\0\0\x1f\tx\t\t\n", 14);
    }
    const Document imported = import_markdown(text);
    // The reference for the rest of this test: the same elements taken out as a vector and put
    // into a store of their own.
    const ElementStore one_by_one(imported.elements.to_vector());
    // Equality has to go by the elements, not by how the two stores divide them into pieces.
    EXPECT_EQ(imported.elements, one_by_one);
    // Asks for more than five elements a piece on average, written as a product so that no
    // division rounds. A line with a three-digit number has 35 elements: 13 characters, bold on,
    // 4, bold off, 8, the accented letter, 6 and the return. Seven pieces for such a line would
    // already be too many.
    EXPECT_LT(imported.elements.piece_count() * 5, imported.elements.size());
    EXPECT_FALSE(imported.modified);

    // Both stores have to encode alike whichever policy a save uses. Whole results are compared
    // here, so this alone does not show that there were bytes; the ASSERT_TRUE after the loop does
    // that for the second policy.
    for (const SavePolicy policy : {SavePolicy::NativeOnly, SavePolicy::UnicodeAndOriginals}) {
        EXPECT_EQ(encode_elements(imported.elements, policy), encode_elements(one_by_one, policy));
    }
    // Encoded from the reference store, so that the check of the imported elements below is made
    // against bytes they did not produce themselves.
    const auto encoded = encode_elements(one_by_one, SavePolicy::UnicodeAndOriginals);
    // Has to end the test on failure, as the bytes are taken out of the result from here on.
    ASSERT_TRUE(encoded);
    EXPECT_TRUE(encodes_as(imported.elements, SavePolicy::UnicodeAndOriginals, *encoded));
    Bytes other = *encoded;
    // Flips one bit in the middle and leaves the length as it was, so the difference can be found
    // only by comparing the bytes themselves.
    other[other.size() / 2] ^= 1;
    EXPECT_FALSE(encodes_as(imported.elements, SavePolicy::UnicodeAndOriginals, other));
    // The lines of the paragraph are soft returns, in WP 6.0 too.
    const auto blank = parse_wp_file(Bytes(blank_ru51_bytes().begin(), blank_ru51_bytes().end()));
    // Both WP 6.0 writes below need the blank file, so the test cannot go on without it.
    ASSERT_TRUE(blank);
    // A copy in which only the elements are exchanged. Everything else in the two documents is
    // equal, so a difference in the written files can come only from how the elements are stored.
    Document stored = imported;
    stored.elements = one_by_one;
    // Both writes get the same blank file and the same policy, for the same reason.
    const auto wp6 = write_wp6_document(imported, *blank, SavePolicy::UnicodeAndOriginals);
    const auto wp6_stored = write_wp6_document(stored, *blank, SavePolicy::UnicodeAndOriginals);
    ASSERT_TRUE(wp6 && wp6_stored);
    // Kept in a variable because the bytes are counted as well as compared.
    const Bytes wp6_bytes = wp_file_bytes(*wp6);
    EXPECT_EQ(wp6_bytes, wp_file_bytes(*wp6_stored));
    // 0xCF is the byte counted as a soft return. The 200 numbered lines have 199 line ends between
    // them. It is a lower bound because the four lines of control characters add line ends, and
    // the same value may occur elsewhere in the file.
    EXPECT_GE(std::count(wp6_bytes.begin(), wp6_bytes.end(), 0xCF), 199);
    // Even a document of nothing but plain text is not the file's own.
    for (const char* markdown : {"only ascii", "a\nb"}) {
        // The two texts are ASCII throughout, one with a soft return and one without any code, so
        // there is nothing in them but their origin to tell them from text read out of a file.
        const SaveScan scan = encode_and_scan(import_markdown(markdown).elements, SavePolicy::NativeOnly);
        // Not the same thing as the document's modified flag, which is false after an import: this
        // one says that the text does not stand in a file yet as it is.
        EXPECT_TRUE(scan.edited) << markdown;
        // The scan has to give an encoded area along with its finding, even for these short texts.
        ASSERT_TRUE(scan.area.has_value()) << markdown;
    }
}

// A long text gives the elements of its lines imported one by one, none
// lost, none twice, no character split, also in one long line.
TEST(MarkdownImport, LongTextGivesTheElementsOfItsLines) {
    // One line's elements, its number put in afterwards.
    const std::string shape = dump_elements(import_markdown("caf\u00e9 **bold @** \u00e9\n\n"));
    // The @ marks where the number goes. It occurs once in the sample line, so the text before and
    // after it can be reused for each number.
    const std::size_t number_at = shape.find('@');
    // Without the mark the loop below would go wrong quietly: npos as a length takes the whole
    // text, and npos + 1 wraps to 0, so each line would be expected twice.
    ASSERT_NE(number_at, std::string::npos);
    std::string text;
    std::string expected;
    // Runs until the text reaches 5 * 32768 = 163840 bytes, close to seven thousand paragraphs.
    // Each is 20 bytes and its number, 21 to 24 in all, so the paragraphs and their two-byte
    // letters fall at changing offsets.
    for (int i = 0; text.size() < (std::size_t{5} << 15); ++i) {
        const std::string number = std::to_string(i);
        // The blank line closes the paragraph, and with it the bold, so each one reads the same
        // alone as among the others. That is what allows the expected dump to be put together from
        // single lines.
        text += "caf\u00e9 **bold " + number + "** \u00e9\n\n";
        // For i = 12 this is the sample's dump with 12 in place of the @, its two hard returns
        // included.
        expected += shape.substr(0, number_at) + number + shape.substr(number_at + 1);
    }
    // Numbers rise by one from paragraph to paragraph, so a lost, repeated or misplaced one makes
    // the dumps differ.
    EXPECT_EQ(dump_elements(import_markdown(text)), expected);

    // A single line of at least 3 * 32768 = 98304 bytes with no line end to part it at. The
    // repeated piece is 5 bytes, an odd number, so its two-byte letter starts at even and odd
    // offsets in turn.
    std::string one_line;
    while (one_line.size() < (std::size_t{3} << 15)) one_line += "\u00e9 x ";
    // The same long line with and without a final line end may differ in nothing but one hard
    // return at the very end. The line itself ends in a space, which both readings have to treat
    // alike.
    EXPECT_EQ(dump_elements(import_markdown(one_line + "\n")), dump_elements(import_markdown(one_line)) + kBr);
}

}  // namespace
}  // namespace vt
