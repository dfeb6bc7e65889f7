// A long one-line paragraph read in parts: where a line may be cut, which
// inline trees leave something open, and that reading in small pieces gives
// the elements reading whole gives, whether the cuts are taken or refused.
#include <gtest/gtest.h>

#include <cmark-gfm.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "export/markdown/commonmark_document.hpp"
#include "export/markdown/paragraph_cut.hpp"
#include "export/markdown/pieces_reading.hpp"

namespace vt {
namespace {

TEST(ParagraphCut, ALineIsCutAfterOneSpaceBeforeParagraphText) {
    struct Case {
        const char* name;
        std::string_view text;
        std::size_t cut;
        bool cut_allowed;
    };
    const std::vector<Case> cases = {
        {"a letter", "ab cd", 3, true},
        {"beyond ASCII", "ab \xC3\xA9t\xC3\xA9", 3, true},
        {"emphasis before a letter", "ab _c_", 3, true},
        {"strong before a letter", "ab **c**", 3, true},
        {"strong before a space", "ab ** c", 3, false},
        {"a run of dashes before a letter", "ab --c", 3, true},
        {"a dash before a letter", "ab -c", 3, true},
        {"a list marker", "ab - c", 3, false},
        {"a plus list marker", "ab + c", 3, false},
        {"a rule", "ab ***", 3, false},
        {"digits", "ab 12 c", 3, true},
        {"an ordered list marker", "ab 1. c", 3, false},
        {"an ordered list marker with a parenthesis", "ab 7) c", 3, false},
        {"digits to the end", "ab 12", 3, false},
        {"a code span", "ab `c`", 3, true},
        {"a backtick fence", "ab ```c", 3, false},
        {"a tilde fence", "ab ~~~c", 3, false},
        {"strikethrough", "ab ~~c~~", 3, true},
        {"a heading", "ab # c", 3, false},
        {"a quote", "ab > c", 3, false},
        {"HTML", "ab <div>", 3, false},
        {"a link definition", "ab [c]: d", 3, false},
        {"a link", "ab [c](d)", 3, true},
        {"a reference link", "ab [c][d]", 3, true},
        {"a shortcut reference", "ab [c] d", 3, true},
        {"a label ending the text", "ab [c]", 3, false},
        {"a label with a bracket inside", "ab [c[d]](e)", 3, false},
        {"a label with an escape", "ab [c\\]: d]", 3, false},
        {"an unclosed label", "ab [cd [e", 3, true},
        {"an unclosed label before a later bracket", "ab [cd [e] f", 3, false},
        {"an image", "ab ![c](d)", 3, true},
        {"a parenthesis", "ab (c)", 3, true},
        {"a table row", "ab |c|", 3, false},
        {"a dollar", "ab $c$", 3, true},
        {"a backslash", "ab \\*c", 3, true},
        {"two spaces: a hard break's start", "ab  cd", 4, false},
        {"a tab before the space", "ab\t cd", 4, false},
        {"no space", "abcd", 2, false},
        {"a space after the cut", "ab  cd", 3, false},
        {"at the end", "ab ", 3, false},
        {"at the start", " ab", 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(may_cut_line_at(c.text, c.cut), c.cut_allowed) << c.name;
}

TEST(ParagraphCut, OnlyTreesWithEverythingClosedMayBeCut) {
    struct Case {
        const char* text;
        bool closed;
    };
    const std::vector<Case> cases = {
        {"plain words", true},
        {"*a* _b_ **c** ~~d~~ `e` $f$ [g](h) ![i](j) <http://k.l> www.m.n o@p.qr &amp; \\!", true},
        {"an opener *waiting", false},
        {"a closer waiting*", false},
        {"intra_word", true},
        {"an _opener", false},
        {"a closer_ waiting", false},
        {"an escaped \\* star", false},
        {"a [bracket", false},
        {"a ]bracket", false},
        {"a `backtick", false},
        {"a $ dollar", false},
        {"a < sign", false},
        {"&lt; written as a reference", false},
        {"raw <b>HTML</b>", false},
        {"~ a tilde", false},
    };
    for (const Case& c : cases) {
        const CommonMarkDocument document(c.text);
        cmark_node* paragraph = cmark_node_first_child(document.root());
        ASSERT_NE(paragraph, nullptr) << c.text;
        EXPECT_EQ(closes_everything(paragraph), c.closed) << c.text;
    }
}

TEST(ParagraphCut, TextLeftOpenIsClosedWhereNothingAfterCouldCloseIt) {
    struct Case {
        const char* text;
        std::string_view closers_after;
        bool closed;
    };
    const std::vector<Case> cases = {
        {"an opener *waiting", "_]`>$~", true},
        {"an opener *waiting", "*", false},
        {"intra_word", "*", true},
        {"intra_word", "_", true},
        {"an _opener", "_", false},
        {"a [bracket", "[*_", true},
        {"a [bracket", "]", false},
        {"a `backtick", "$", true},
        {"a `backtick", "`", false},
        {"a < sign", "]", true},
        {"a < sign", ">", false},
        {"a $ dollar", "", true},
        {"a $ dollar", "$", false},
        {"~ a tilde", "*", true},
        {"~ a tilde", "~", false},
        {"raw <b>HTML</b>", "", false},
        {"a ]bracket", "]*", true},
        {"a ]bracket", ")", false},
    };
    for (const Case& c : cases) {
        const CommonMarkDocument document(c.text);
        cmark_node* paragraph = cmark_node_first_child(document.root());
        ASSERT_NE(paragraph, nullptr) << c.text;
        EXPECT_EQ(closes_everything(paragraph, c.closers_after), c.closed) << c.text << " / " << c.closers_after;
    }
}

using test::read_in_pieces;

// Lines longer than a piece reaches for a line end, of spans that close,
// now and then a character that leaves something open, each line followed
// by what decides whether it is a paragraph alone.
std::string long_lines(unsigned seed) {
    static const std::vector<std::string> closed = {
        "foo", "*bar*", "_baz_", "`q`", "$x$", "**b**", "~~s~~", "[l](u)", "12", "-a", "+b", "www.a.b",
        "http://x.y/z", "a@b.co", "![i](j)", "&amp;", "caf\u00e9", "\\!", "a*b*c", "(p)", "``c``", "__u__",
        "***w***", "$$y$$", "<http://a.b>", "**a *b* c**", "[r]", "[l][r]", "*a `b` c*", "_a [b](c) d_"};
    static const std::vector<std::string> open = {"*", "_", "`", "$", "[", "<i>", "</i>", "\\*", "~~", "<",
                                                  "x_y", "$5", "**", "`x", "$y", "![", "]", "<b>x", "1."};
    static const std::vector<std::string> after = {"\n\n", "\n\n", "\n===\n\n", "\n|a|\n|-|\n\n",
                                                   "\nmore text\n\n", "\n", "\n- item\n\n"};
    std::mt19937 random(seed);
    std::string text = seed % 2 == 0 ? "[r]: http://r\n\n" : "";
    std::uniform_int_distribution<std::size_t> pick_closed(0, closed.size() - 1);
    std::uniform_int_distribution<std::size_t> pick_open(0, open.size() - 1);
    std::uniform_int_distribution<std::size_t> pick_after(0, after.size() - 1);
    std::uniform_int_distribution<int> chance(0, 99999);
    const int open_in_100000 = static_cast<int>(seed % 3) * 4;
    for (int line = 0; line < 2; ++line) {
        for (int word = 0; word < 12000; ++word) {
            if (word > 0) text += ' ';
            text += chance(random) < open_in_100000 ? open[pick_open(random)] : closed[pick_closed(random)];
        }
        text += after[seed % 4 == 0 ? 0 : pick_after(random)];
    }
    return text;
}

TEST(ParagraphCut, LongLinesReadInSmallPiecesAsReadWhole) {
    for (unsigned seed = 0; seed < 10; ++seed) {
        const std::string text = long_lines(seed);
        const std::string whole = read_in_pieces(text, text.size() * 16);
        // Small enough for the lines to be cut, large enough for a
        // paragraph of two such lines to be read whole.
        EXPECT_TRUE(read_in_pieces(text, 16000) == whole) << "seed " << seed;
    }
}

// A line with no clean cut (the last asterisk may close any before it),
// longer than a piece grows to, is cut at spaces anyway: its white space
// stays, the library's trimming of each part's end put back.
TEST(ParagraphCut, ALineCutAnywayKeepsItsWhiteSpace) {
    std::string text;
    for (int k = 0; k < 40000; ++k) text += k % 7 == 0 ? "*a \t " : "*a ";
    text += "a*\n";
    const std::string whole = read_in_pieces(text, text.size() * 16);
    const std::string cut = read_in_pieces(text, 1000);
    EXPECT_EQ(std::ranges::count(cut, ' '), std::ranges::count(whole, ' '));
    EXPECT_EQ(std::ranges::count(cut, 'a'), std::ranges::count(whole, 'a'));
}

// A line with no white space, heavier than a piece grows to, is cut
// anywhere but inside a tag, a character reference or an escape, and what
// its tags switched on stays on across the cut.
TEST(ParagraphCut, ALineCutAnywhereKeepsItsTagsReferencesAndEscapes) {
    static const std::vector<std::string> units = {"a<i>b</i>c", "<b>d&amp;<u>e\\*</u>", "f&#42;g\\\\h</b>",
                                                   "<em>i&CounterClockwiseContourIntegral;</em>"};
    std::string text;
    for (std::size_t k = 0; k < 30000; ++k) text += units[k % units.size()];
    text += "\n";
    const std::string whole = read_in_pieces(text, text.size() * 16);
    EXPECT_TRUE(read_in_pieces(text, 1000, 8000) == whole);
}

// A paragraph of lines that hard breaks end, heavier than a piece grows to,
// is cut anyway at line ends: each cut keeps its hard break, whose
// backslash the library would take for text at the end of a part.
TEST(ParagraphCut, AParagraphCutAnywayKeepsItsHardBreaks) {
    static const std::vector<std::string> lines = {"\\[WPChar 12:205] x\\", "y  ", "\\\\\\", "z\\\\  "};
    std::string text;
    for (std::size_t k = 0; k < 4000; ++k) text += lines[k % lines.size()] + "\n";
    const std::string whole = read_in_pieces(text, text.size() * 16);
    for (const std::size_t weight : {std::size_t{40}, std::size_t{1000}}) EXPECT_TRUE(read_in_pieces(text, weight, 2 * weight) == whole) << weight;
}

// Lines longer than a piece reaches for a line end, where something is left
// open early and, later on the line,
// either what closes it or a closer of something else: words without any
// closer in between and after.
TEST(ParagraphCut, LinesLeftOpenReadInSmallPiecesAsReadWhole) {
    static const std::vector<std::string> plain = {"foo", "12", "-a", "+b", "caf\u00e9", "(p)", "\\!", "&amp;",
                                                   "www.a.b", "a@b.co", "http://x.y/z"};
    struct Pair {
        const char* open;
        const char* close;
    };
    static const std::vector<Pair> pairs = {{"*a", "a*"},  {"_a", "a_"},       {"`x", "y`"},   {"$y", "z$"},
                                            {"[a", "b](u)"}, {"<b", "c>"},     {"~~a", "b~~"}, {"**a", "b**"},
                                            {"*", "x*"},   {"[", "]"},         {"x_y", "z_"},  {"![a", "b](c)"},
                                            {"~a", "b~"},  {"<i>", "</i>"},
                                            // Runs after that cannot close (they only open), and
                                            // runs that close after punctuation or inside a word.
                                            {"*a", "*b"}, {"_a", "_b"}, {"~~a", "~~b"}, {"*a", ".*"},
                                            {"_a", "a_b_"}};
    for (unsigned seed = 0; seed < 2 * pairs.size(); ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> pick_plain(0, plain.size() - 1);
        const Pair& pair = pairs[seed % pairs.size()];
        // Every other line closes something else.
        const Pair& other = pairs[(seed / pairs.size() + seed + 1) % pairs.size()];
        std::string text = "[r]: http://r\n\n";
        for (int line = 0; line < 2; ++line) {
            const std::size_t words = 24000;
            const std::size_t opens_at = random() % 2000;
            const std::size_t closes_at = opens_at + 1 + random() % (words - opens_at - 1);
            for (std::size_t word = 0; word < words; ++word) {
                if (word > 0) text += ' ';
                if (word == opens_at) {
                    text += pair.open;
                } else if (word == closes_at) {
                    text += (seed + static_cast<unsigned>(line)) % 2 == 0 ? pair.close : other.close;
                } else {
                    text += plain[pick_plain(random)];
                }
            }
            text += "\n\n";
        }
        const std::string whole = read_in_pieces(text, text.size() * 16);
        EXPECT_TRUE(read_in_pieces(text, 16000) == whole) << "seed " << seed << " " << pair.open;
    }
}

// Paragraphs of many lines, drawn from a few, that a piece ends inside of:
// spans, links and titles across lines, hard breaks, lines that could start
// another block, lazy lines of quotes and list items, and what decides
// how the paragraph ends (an underline, a delimiter row, an indented line
// after a blank one that goes on with a list item).
TEST(ParagraphCut, LongParagraphsReadInSmallPiecesAsReadWhole) {
    // Lines that go on a paragraph: plain, with spans closed on the line or
    // hard breaks, with spans across lines, with raw HTML (which no cut is
    // made after); then lines that may start a block.
    static const std::vector<std::string> lines = {
        "plain words here", "*a* `b` [c](d) e", "\"quoted\" text", "'quote' more", ". dot", "(p) q", "x_y z",
        "&amp; e", "@f g", "/h i", ")j k", "text\t", "soft ", "www.a.b c", "hard  ", "hard\\", "$x$ y",
        "*a", "b*", "`c", "d`", "[l", "](u)", "[l](u \"t", "t\") x", "$x", "y$ z", "~~s", "s~~ t", "**b", "b** c",
        "![i", "](j) k", "<b>x", "</b> y", "a <!-- b", "c --> d",
        "    code", "| a |", "- item", "1. one", "# h", "> q", "=", "---"};
    const std::size_t closed = 17;
    const std::size_t across = 33;
    const std::size_t without_blocks = 37;
    struct Shape {
        const char* name;
        const char* head;
        const char* tail;
    };
    const std::vector<Shape> shapes = {
        {"at the top, to the end", "", ""},
        {"at the top, to a blank line", "", "\n\nafter\n\n"},
        {"underlined", "", "===\n\n"},
        {"underlined with dashes", "", "---\n\n"},
        {"before a delimiter row", "", "|-|\n\n"},
        {"after a link definition", "[d]: /u\n\"title\n", "\n"},
        {"starting with a label", "[d]: /u\n", "\n"},
        {"lazy in a quote", "> a\n", "\n> b\n\n"},
        {"lazy in a list item", "- a\n", "\n- b\n\n"},
        {"lazy in a list item going on", "- a\n", "\n  more of the item\n\n"},
        {"lazy in a nested item", "- a\n  > - b\n", "\n"},
        {"carriage returns", "", "\r\n\r\n"},
    };
    for (const Shape& shape : shapes) {
        for (unsigned seed = 0; seed < 8; ++seed) {
            std::mt19937 random(seed);
            // Plain lines, lines of spans closed on them, of spans across
            // lines too, of raw HTML too, or any; now and then any.
            const std::size_t pools[] = {1, closed, across, without_blocks, lines.size()};
            std::uniform_int_distribution<std::size_t> pick(0, pools[seed % 5] - 1);
            const std::string_view end = std::string_view(shape.name) == "carriage returns" ? "\r\n" : "\n";
            std::string text;
            for (int paragraph = 0; paragraph < 3; ++paragraph) {
                text += shape.head;
                for (int line = 0; line < 1500; ++line) {
                    text += lines[line % 97 == 96 ? random() % lines.size() : pick(random)];
                    text += end;
                }
                text += shape.tail;
            }
            const std::string whole = read_in_pieces(text, text.size() * 16);
            EXPECT_TRUE(read_in_pieces(text, 2000) == whole) << shape.name << ", seed " << seed;
        }
    }
}

// The link definitions of a text read in pieces are read before every
// piece, the first of a label deciding, however many go before it and
// whichever of them define nothing.
TEST(ParagraphCut, LinkDefinitionsReachEveryPiece) {
    std::string text = "[bad]:\n\n[r]: /first\n\n[s]: /s \"title\n\n";
    for (int k = 0; k < 3000; ++k) text += "a [link][r] and [s] here\n\n";
    text += "[r]: /second\n[bad]: <\n\n";
    for (int k = 0; k < 3000; ++k) text += "b [link][r] and [s] there\n\n";
    const std::string whole = read_in_pieces(text, text.size() * 16);
    EXPECT_NE(whole.find("(/first)"), std::string::npos);
    EXPECT_TRUE(read_in_pieces(text, 2000) == whole);
}

// A long list, quote or table made of lines drawn from a few, each shape
// with what could make a part read differently from the whole: gaps,
// lazy lines, nesting, markers that change, spans and fences across lines.
TEST(ParagraphCut, LongBlocksReadInSmallPiecesAsReadWhole) {
    struct Shape {
        const char* name;
        const char* head;
        std::vector<std::string> lines;
    };
    const std::vector<Shape> shapes = {
        {"a tight list", "", {"- a"}},
        {"a list with gaps", "", {"- a", "- b", ""}},
        {"lazy lines", "", {"- a", "lazy", "  more", "- b"}},
        {"nested items", "", {"- a", "  - b", "    - c", "- d"}},
        {"bullets that change", "", {"- a", "* b", "+ c"}},
        {"ordered items", "", {"1. a", "2) b", "10. c", "3. d"}},
        {"fences in items", "", {"- ```", "  code", "  ```", "- a", "- ~~~", "- b"}},
        {"empty items", "", {"-", "- a", "- ", "1."}},
        {"breaks and underlines", "", {"- a\\", "  b", "- c  ", "d", "- e", "  ---", "==="}},
        {"spans across lines", "", {"- *a", "  b*", "- `c", "  d`", "- <b>e", "</b>", "- [f", "  ](g)"}},
        {"HTML in items", "", {"- <div>", "  x", "- </div>", "- <!--", "-->"}},
        {"items among paragraphs", "", {"- a", "- a", "text", "", "# h"}},
        {"a quote", "", {"> a"}},
        {"a quote with gaps", "", {"> a", ">", "> b", ""}},
        {"a quote with lazy lines", "", {"> a", "lazy", "> - b", "> > c"}},
        {"a quote with breaks", "", {"> a  ", "> b\\", "> c", "> ---"}},
        {"a table", "| a | b |\n|---|---|\n", {"| x | y |"}},
        {"a table with cells of all kinds", "| a | b |\n|:-|-:|\n",
         {"| x | y |", "x | y", "| *a* | `b` |", "| \\| | c | d |", "|", "| $x$ |"}},
        {"a table that ends", "| a | b |\n|---|---|\n", {"| x | y |", "| x | y |", "text", "", "- a"}},
        // A piece may end before a table's header row, before its
        // delimiter row is in the piece.
        {"tables after blank lines", "", {"text\n\n| a | b |\n|-|-|\n| 1 | 2 |", "text\n\n\n| a |\n|-|\n"}},
    };
    for (const Shape& shape : shapes) {
        for (unsigned seed = 0; seed < 3; ++seed) {
            std::mt19937 random(seed);
            std::uniform_int_distribution<std::size_t> pick(0, shape.lines.size() - 1);
            std::string text = shape.head;
            for (int line = 0; line < 3000; ++line) text += shape.lines[line % 7 == 0 ? 0 : pick(random)] + "\n";
            const std::string whole = read_in_pieces(text, text.size() * 16);
            EXPECT_TRUE(read_in_pieces(text, 2000) == whole) << shape.name << ", seed " << seed;
        }
    }
}

}  // namespace
}  // namespace vt
