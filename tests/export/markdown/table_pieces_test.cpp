// A long table read in pieces, at the top level or inside quotes and list
// items: the header and delimiter rows a piece reads on after, the rows
// counted ahead of a table to know how it goes, and that reading in small
// pieces gives the elements reading whole gives, for tables of the
// document and tables that go as lines, whatever their rows hold and
// whatever ends them.
#include <gtest/gtest.h>

#include <cmark-gfm.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "export/markdown/commonmark_document.hpp"
#include "export/markdown/document_appender.hpp"
#include "export/markdown/element_dump.hpp"
#include "export/markdown/markdown_pieces.hpp"
#include "export/markdown/markdown_tree.hpp"
#include "export/markdown/source_lines.hpp"
#include "export/markdown/table_pieces.hpp"
#include "export/markdown/pieces_reading.hpp"

namespace vt {
namespace {

const std::string kTable3 = "\u27E8Table 3\u27E9";
const std::string kTableOff = "\u27E8TableOff\u27E9";

using test::read_in_pieces;

std::string read_whole(std::string_view text) { return read_in_pieces(text, text.size() * 16 + 16); }

std::size_t count_of(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

TEST(TablePieces, ALeadIsTheHeaderAndDelimiterRowsWhereAloneTheyReadAsTheTable) {
    struct Case {
        const char* name;
        std::string_view text;
        std::size_t header;  // the header row's line
        std::string_view lead;
    };
    const std::vector<Case> cases = {
        {"a table", "| a | b |\n|---|:-:|\n| 1 | 2 |\n", 1, "| a | b |\n|---|:-:|\n"},
        {"rows without outer bars", "a | b\n-|-\n1 | 2\n", 1, "a | b\n-|-\n"},
        {"indented rows", "   | a | b |\n  |---|---|\n| 1 | 2 |\n", 1, "| a | b |\n|---|---|\n"},
        {"after a paragraph", "text\n| a | b |\n|-|-|\n| 1 | 2 |\n", 2, "| a | b |\n|-|-|\n"},
        {"a header indented as a paragraph's line", "text\n      a | b\n-|-\n1 | 2\n", 2, "a | b\n-|-\n"},
        {"line ends of both kinds", "| a |\r\n|-|\r| 1 |\r\n", 1, "| a |\n|-|\n"},
        {"escaped bars in the header", "| a \\| b | c |\n|-|-|\n| 1 | 2 |\n", 1, "| a \\| b | c |\n|-|-|\n"},
        // Alone, the header would start a list: no paragraph goes before it.
        {"a header that alone starts a list", "text\n2) a | b\n-|-\n1 | 2\n", 2, ""},
        {"in a quote", "> text\n>\n> | a | b |\n>|-|-|\n> | 1 | 2 |\n", 3, "> | a | b |\n>|-|-|\n"},
        {"in quotes in a list item", "- > | a |\n  > |-|\n  > | 1 |\n", 1, "- > | a |\n  > |-|\n"},
        {"in a quote, a lazy header", "> text\n| a | b |\n> |-|-|\n> | 1 | 2 |\n", 2, ""},
        {"in a list item that starts before it", "- text\n\n  | a |\n  |-|\n  | 1 |\n", 3, ""},
    };
    for (const Case& c : cases) {
        const CommonMarkDocument document(c.text);
        cmark_node* table = last_table(cmark_node_last_child(document.root()));
        ASSERT_TRUE(table) << c.name;
        const SourceLines lines(c.text);
        EXPECT_EQ(table_lead(table, lines, c.header), c.lead) << c.name;
    }
}

TEST(TablePieces, RowsAreCountedAheadUpToWhereTheTableEnds) {
    const std::string lead = "| a | b |\n|---|---|\n";
    std::string rows;
    for (int k = 0; k < 300; ++k) rows += "| " + std::to_string(k) + " | x |\n";
    std::string long_row = "| ";
    for (int k = 0; k < 3000; ++k) long_row += "word ";
    long_row += "| y |\n";
    struct Case {
        const char* name;
        std::string text;
        std::size_t most;
        std::size_t rows;
    };
    const std::vector<Case> cases = {
        {"rows to the text's end", rows, 1000, 300},
        {"a last row without a line end", rows + "| z |", 1000, 301},
        {"a blank line", rows + "\ntext\n", 1000, 300},
        {"a heading", rows + "# h\n| a |\n", 1000, 300},
        {"a quote", rows + "> q\n", 1000, 300},
        {"a list", rows + "- a\n", 1000, 300},
        {"a rule", rows + "---\n", 1000, 300},
        {"a fence", rows + "```\n| a |\n```\n", 1000, 300},
        {"an indented line", rows + "    | a |\n", 1000, 300},
        {"a lone bar", rows + "|\n| a |\n", 1000, 300},
        {"lines of text are rows", rows + "text\nmore\n\n", 1000, 302},
        {"an underline is a row", rows + "===\n", 1000, 301},
        {"a row longer than a piece", rows + long_row + rows, 1000, 601},
        {"line ends of both kinds", "| 1 |\r\n| 2 |\r| 3 |\r\n\r\n| 4 |\r\n", 1000, 3},
        {"no row", "\n" + rows, 1000, 0},
        {"counting stops past the most", rows, 99, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table_rows_ahead(c.text, 0, lead, c.most, 300, 300 << 7, nullptr), c.rows) << c.name;
    }
    // Rows in a quote end where the quote does: a table takes no lazy line.
    std::string quoted;
    for (int k = 0; k < 300; ++k) quoted += "> | " + std::to_string(k) + " |\n";
    EXPECT_EQ(table_rows_ahead(quoted + "text\n", 0, "> | a |\n> |-|\n", 1000, 300, 300 << 7, nullptr), 300u);
    EXPECT_EQ(table_rows_ahead(quoted + "> text\n", 0, "> | a |\n> |-|\n", 1000, 300, 300 << 7, nullptr), 301u);
    // From a row inside the text.
    const std::string text = "before\n" + rows + "\n";
    EXPECT_EQ(table_rows_ahead(text, 7, lead, 1000, 300, 300 << 7, nullptr), 300u);
}

// A long table of lines drawn from a few, with what comes before and after
// it: each shape with what could make a part read differently from the
// whole, or go otherwise (a table of the document or lines of cells).
TEST(TablePieces, LongTablesReadInSmallPiecesAsReadWhole) {
    struct Shape {
        const char* name;
        std::string head;
        std::vector<std::string> rows;
        int count;
        std::string tail;
        std::size_t tables;  // how many tables of the document, not lines of cells
    };
    std::string long_cells = "| ";
    for (int k = 0; k < 12; ++k) long_cells += "words ";
    long_cells += "| more | and more words |";
    const std::string three = "| x | y | z |\n|---|---|---|\n";
    const std::string two = "| x | y |\n|---|---|\n";
    const std::vector<Shape> shapes = {
        {"short rows", "| x | y | z |\n| - | - | - |\n", {"| a | b | c |"}, 6000, "", 0},
        {"short rows, fewer", three, {"| a | b | c |"}, 4000, "", 1},
        {"long cells", three, {long_cells}, 4000, "", 1},
        {"ragged rows", three,
         {"| a | b | c |", "| a |", "| a | b | c | d | e |", "a | b", "| |", "||||", "b", "| a | b | c |   "}, 6000, "",
          0},
        {"ragged rows, fewer", three, {"| a | b | c |", "| a |", "| a | b | c | d | e |", "a | b", "| |", "b"}, 4000,
         "", 1},
        {"escaped bars and code spans", two,
         {"| a \\| b | c |", "| `c | d` | e |", "| `\\|` | f |", "| \\\\| g |", "| \\| |", "| ``a|b`` |"}, 5000, "",
          1},
        {"escaped bars, more rows", two, {"| a \\| b | c |", "| `c | d` | e |", "| \\\\| g |"}, 6000, "", 0},
        {"alignments", "| l | r | c |\n|:-|-:|:-:|\n", {"| a | b | c |", "|1|2|3|"}, 4000, "", 1},
        {"spans across cells", two,
         {"| *a | b* |", "| <b>a | b</b> |", "| [l](u) | ~~s~~ |", "| $x$ | www.a.b |", "| <u>a |", "| **a** | _b_ |",
          "| &amp; | &#124; |", "| <http://a.b> | a@b.co |", "| ![i](j) | [r] |"},
         5000, "", 1},
        {"reference links", "[r]: http://r\n\n" + two, {"| [a][r] | [r] |", "| b | [r][] |"}, 5000, "", 1},
        {"line ends of both kinds", "| x | y |\r\n|---|---|\r\n", {"| a | b |\r", "| c | d |\r", "| e |"}, 5000, "",
          1},
        {"line ends of both kinds, more rows", "| x | y |\r\n|---|---|\r", {"| a | b |\r", "| e |"}, 6000, "", 0},
        {"after a paragraph", "Costs:\nmore\n| x | y |\n| - | - |\n", {"| 1 | 2 |"}, 5000, "", 1},
        {"indented rows", "   | x | y |\n  |---|---|\n", {"| 1 | 2 |", " | 3 | 4 |", "   5 | 6"}, 6000, "", 0},
        {"characters of every kind", two,
         {"| caf\u00e9 | \xF0\x9F\x98\x80 |", "| \t a \t | b |", "| a\\ | b |", "| &#0; | &#xFFFD; |"}, 5000, "", 1},
        // The byte that stands for U+0000 is no row's.
        {"U+0000 right after", two, {"| a | b |"}, 5000, std::string("| a\0b | c |\n| d |\n", 18), 1},
        {"a blank line, then text", three, {"| a | b | c |"}, 4000, "\n\nafter\n\n| a |\n|-|\n| b |\n", 2},
        {"a heading right after", three, {"| a | b | c |"}, 4000, "# heading\ntext\n", 1},
        {"a quote right after", three, {"| a | b | c |"}, 6000, "> quote\n", 0},
        {"a list right after", three, {"| a | b | c |"}, 4000, "- item\n- item\n", 1},
        {"a rule right after", three, {"| a | b | c |"}, 6000, "***\n", 0},
        {"a fence right after", three, {"| a | b | c |"}, 4000, "```\ncode\n```\n", 1},
        {"a lone bar right after", three, {"| a | b | c |"}, 4000, "|\n| a |\n", 1},
        {"the text's end without a line end", three, {"| a | b | c |"}, 4000, "| a", 1},
        // The first takes room the second then lacks.
        {"two tables", three, {"| a | b | c |"}, 3000,
         "\n" + three + [] {
             std::string rows;
             for (int k = 0; k < 2000; ++k) rows += "| a | b | c |\n";
             return rows;
         }(),
          1},
        // Short tables, a piece ending right before one now and then.
        {"short tables apart by text", "", {"text\n\n| a | b |\n|-|-|\n| 1 | 2 |", "text\n\n| a |\n|-|\n\n"}, 1000,
         "", 1000},
        // Inside quotes and list items, the last block of each.
        {"a table in a quote", "> | x | y |\n> |---|---|\n", {"> | a | b |", ">| c | d |", ">   e | f"}, 5000, "", 1},
        {"a table in a quote, more rows", "> | x | y |\n> |---|---|\n", {"> | a | b |"}, 6000, "", 0},
        {"a table in a quote after a paragraph", "> text\n>\n> | x | y |\n> |---|---|\n", {"> | a | b |"}, 5000,
         "> more\n\nafter\n", 1},
        {"a table in a quote that ends", "> | x | y |\n> |---|---|\n", {"> | a | b |"}, 5000, "> # h\n> text\n", 1},
        {"a table in quotes in quotes", "> > | x | y |\n> > |---|---|\n", {"> > | a | b |", ">> | c |"}, 5000,
         "> text\n", 1},
        {"a table in a list item", "- | x | y |\n  |---|---|\n", {"  | a | b |", "   | c | d |"}, 5000,
         "- next\n", 1},
        {"a table in an ordered item after others", "1. a\n2. b\n\n10) x\n3. | x | y |\n   |---|---|\n",
         {"   | a | b |"}, 6000, "\ntext\n", 0},
        {"a table in a list item in a quote", "> - | x | y |\n>   |---|---|\n", {">   | a | b |"}, 5000, "", 1},
        // Not cut: read whole, as long as one piece grows to hold them.
        {"a table in a list item that starts before it", "- text\n\n  | x | y |\n  |---|---|\n",
         {"  | a | b |"}, 1500, "", 1},
        {"a table in a quote after a lazy header", "> text\n| x | y |\n> |---|---|\n", {"> | a | b |"}, 1500,
         "", 1},
    };
    for (const Shape& shape : shapes) {
        for (unsigned seed = 0; seed < 2; ++seed) {
            std::mt19937 random(seed);
            std::uniform_int_distribution<std::size_t> pick(0, shape.rows.size() - 1);
            std::string text = shape.head;
            for (int line = 0; line < shape.count; ++line) text += shape.rows[line % 7 == 0 ? 0 : pick(random)] + "\n";
            text += shape.tail;
            const std::string whole = read_whole(text);
            EXPECT_EQ(count_of(whole, "\u27E8Table "), shape.tables) << shape.name;
            EXPECT_TRUE(read_in_pieces(text, 2000) == whole) << shape.name << ", seed " << seed;
        }
    }
}

// Whether a table is one of the document or lines of cells depends on all
// its rows, which the piece that starts it counts ahead: right at the most
// rows the room for table codes allows (text this short gets 4 MiB of it,
// 16384 codes: 4095 rows of three columns), and one more. Lines of text
// after the table make the count needed.
TEST(TablePieces, ATableCutInPiecesGoesAsItsRowsDecide) {
    for (const int rows : {4095, 4096}) {
        std::string text = "| x | y | z |\n|---|---|---|\n";
        for (int k = 1; k < rows; ++k) text += "| a | b | c |\n";
        text += "\n";
        for (int k = 0; k < 1500; ++k) text += "a\n\n";
        const std::string whole = read_whole(text);
        EXPECT_EQ(whole.starts_with(kTable3), rows == 4095) << rows;
        EXPECT_TRUE(read_in_pieces(text, 2000) == whole) << rows;
    }
}

// A table of the document holds up to 32767 rows; a longer one goes on in
// a table of its own, and the parts keep going on across pieces.
TEST(TablePieces, ATableLongerThanADocumentTableHoldsReadsInPieces) {
    std::string text = "| x |\n|---|\n";
    for (int k = 0; k < 33000; ++k) text += "| a row long enough for its codes |\n";
    const std::string whole = read_whole(text);
    EXPECT_EQ(count_of(whole, "\u27E8Table 1\u27E9"), 2u);
    EXPECT_EQ(count_of(whole, kTableOff), 2u);
    EXPECT_TRUE(read_in_pieces(text, 2000) == whole);
}

}  // namespace
}  // namespace vt
