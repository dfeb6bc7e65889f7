#include "editor/layout/screen_layout.hpp"

#include <gtest/gtest.h>

#include "base/utf8.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/harness/layout_fixture.hpp"
#include "editor/layout/layout_builder.hpp"

namespace vt {
namespace {

using test::fixture_document;

// The lines as text, each cell at its column (gaps as blanks).
std::vector<std::string> picture(const FlatLayout& layout) {
    std::vector<std::string> out;
    for (const auto& line : layout.lines) {
        std::u32string row;
        for (const ScreenCell& cell : line) {
            if (row.size() < cell.col + 1) row.resize(cell.col + 1, U' ');
            row[cell.col] = cell.ch;
        }
        out.push_back(scalars_to_utf8(row));
    }
    return out;
}

FlatLayout lay_out(std::string_view notation, std::uint32_t width, LayoutSettings settings = {}) {
    return test::lay_out_fixture(notation, width, settings).flatten();
}

using Lines = std::vector<std::string>;

TEST(ScreenLayout, EmptyDocumentHasOneLineAndTheEnd) {
    const FlatLayout layout = lay_out("", 80);
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.lines[0].empty());
    EXPECT_EQ(layout.positions, (std::vector<LayoutPosition>{{0, 0}}));
    EXPECT_TRUE(layout.styles.empty());
}

struct PictureCase {
    const char* name;
    const char* notation;
    std::uint32_t width;
    Lines lines;
};

TEST(ScreenLayout, PlacesTextAsTheReflowRulesSay) {
    const PictureCase cases[] = {
        // The second word moves; the space stays on the first line.
        {"word wrap", "aaa bbb", 5, {"aaa ", "bbb"}},
        // A word longer than the width is broken, not moved.
        {"long word", "a abcdefghijkl", 10, {"a abcdefgh", "ijkl"}},
        // A hard hyphen keeps its word whole.
        {"hard-hyphen word",
         "Reports by the Office of the Auditor[Hard Hyphen]General",
         40,
         {"Reports by the Office of the ", "Auditor\u2010General"}},
        // Reaching the limit starts the next line at once.
        {"full line", "abcdeF", 5, {"abcde", "F"}},
        {"hard return", "ab[HRt]cd", 80, {"ab", "cd"}},
        // A centred line of three characters in a width of 11.
        {"centred", "[Just: Center]abc", 11, {"    abc"}},
        {"right", "[Just: Right]abc", 11, {"        abc"}},
        // The automatic tab at column 7 goes to the next half inch of the
        // 6.5 in text: column 12 of 80, or 8 of 10.
        {"auto tab", "abcdefg[Tab: Auto]x", 80, {"abcdefg     x"}},
        {"auto tab in a narrow width", "abcdefg[Tab: Auto]x", 10, {"abcdefg x"}},
        // Past the last stop it goes to the last column.
        {"auto tab past the stops", "abcdefghij[Tab: Auto]x", 12, {"abcdefghij x", ""}},
        {"notes", "a[Footnote 1: note]b[Header A: head]c", 80, {"a[1]bc"}},
        {"objects without a render", "a[Equation: x^2]b", 80, {"a\u25CAb"}},
        {"controls as pictures", "a\tb", 80, {"a\u2409b"}},
        {"wide characters", "\xe6\x97\xa5\xe6\x97\xa5x", 80, {"\xe6\x97\xa5 \xe6\x97\xa5 x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picture(lay_out(c.notation, c.width)), c.lines);
    }
}

// A row filled to its last column: the spaces and soft breaks after it
// end that row (no cell; the cursor stands past its last column) and the
// next word starts the next row at its first column.
TEST(ScreenLayout, SpacesAtAFullRowEndItsRow) {
    struct Case {
        const char* name;
        const char* notation;
        std::uint32_t width;
        Lines lines;
        std::size_t blank;  // the first blank after the full row
        std::size_t next;   // the first element of the next row
    };
    const Case cases[] = {
        {"space", "abcde fgh", 5, {"abcde", "fgh"}, 5, 6},
        {"two spaces", "abcde  fgh", 5, {"abcde", "fgh"}, 5, 7},
        {"soft return", "abcde[SRt]fgh", 5, {"abcde", "fgh"}, 5, 6},
        {"soft page", "ab cde[SPg]f", 6, {"ab cde", "f"}, 6, 7},
        {"word longer than a row", "abcde fghijklm", 5, {"abcde", "fghij", "klm"}, 5, 6},
        {"second row full", "ab cd efghi jk", 5, {"ab cd", "efghi", "jk"}, 11, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FlatLayout layout = lay_out(c.notation, c.width);
        EXPECT_EQ(picture(layout), c.lines);
        const LayoutPosition blank = layout.positions[c.blank];
        EXPECT_EQ(blank.col, c.width);
        EXPECT_EQ(layout.positions[c.next], (LayoutPosition{blank.row + 1, 0}));
    }
    // A space that reaches the last column itself is drawn there, as before.
    EXPECT_EQ(picture(lay_out("abcd efg", 5)), (Lines{"abcd ", "efg"}));
}

TEST(ScreenLayout, PositionsAreFirstCellsOrWhereTheLayoutStood) {
    const FlatLayout wrapped = lay_out("aaa bbb", 5);
    EXPECT_EQ(wrapped.positions[3], (LayoutPosition{0, 3}));
    EXPECT_EQ(wrapped.positions[4], (LayoutPosition{1, 0}));
    // A full last line puts the end on the next row at the indent.
    const FlatLayout full = lay_out("abcde", 5);
    EXPECT_EQ(full.positions.back(), (LayoutPosition{1, 0}));
    const FlatLayout codes = lay_out("a[Bold On]b", 80);
    EXPECT_EQ(codes.positions[1], (LayoutPosition{0, 1}));
    EXPECT_EQ(codes.styles, (std::vector<StyleFlags>{0, kStyleBold, kStyleBold}));
}

TEST(ScreenLayout, SoftBreaksAreSpacesAndKeptReturnsEndLines) {
    const PictureCase cases[] = {
        // A soft return or soft page stands where another program wrapped:
        // a space, where this layout may wrap by its own measure.
        {"soft return", "the[SRt]appellate", 80, {"the appellate"}},
        {"soft return wraps", "the[SRt]appellate", 10, {"the ", "appellate"}},
        {"soft page", "one[SPg]two", 80, {"one two"}},
        // Kept codes that stand for a hard return end the line, and the
        // indent with it.
        {"hard return at a page end", "ab[HRt-SPg]cd", 80, {"ab", "cd"}},
        {"dormant hard return", "ab[Dormant HRt]cd", 80, {"ab", "cd"}},
        {"indent ends", "[Indent: 2\"]ab[HRt-SPg]cd", 78, {std::string(12, ' ') + "ab", "cd"}},
        // Codes that place nothing between the blank and a word leave the
        // word whole.
        {"code before a word", "aaa [Code]bbb", 5, {"aaa ", "bbb"}},
        {"attribute before a word", "aaa [Bold On]bbb", 5, {"aaa ", "bbb"}},
        {"soft return and code", "aaa[SRt][Code]bbb", 5, {"aaa ", "bbb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picture(lay_out(c.notation, c.width)), c.lines);
    }
    // The soft return is one cell, where the cursor can stand.
    const FlatLayout layout = lay_out("the[SRt]appellate", 80);
    EXPECT_EQ(layout.positions[3], (LayoutPosition{0, 3}));
    EXPECT_EQ(layout.positions[4], (LayoutPosition{0, 4}));
}

TEST(ScreenLayout, TablesPutCellsSideBySide) {
    // Two equal columns in 80: the second cell at 40 with its border at 39;
    // a hard return stays inside its cell; the next row starts below both.
    const FlatLayout layout =
        lay_out("[Tbl Def 1200 1200][Row][Cell 0]ab[HRt]cd[Cell 1]ef[Row][Cell 0]gh[Table Off]after", 80);
    const Lines expected = {
        "ab                                     \u2502ef",
        "cd",
        "gh",
        "after",
    };
    EXPECT_EQ(picture(layout), expected);
    // The second cell code sits on its border; its text starts at 40.
    EXPECT_EQ(layout.positions[8], (LayoutPosition{0, 39}));
    EXPECT_EQ(layout.positions[9], (LayoutPosition{0, 40}));
    // Forty of the widest columns in a width of 2000: the last cell starts
    // at 1950, though the sums times the width pass 32 bits.
    std::string wide = "[Tbl Def";
    for (int i = 0; i < 40; ++i) wide += " 65535";
    const FlatLayout last = lay_out(wide + "][Row][Cell 39]x", 2000);
    EXPECT_EQ(last.positions[3], (LayoutPosition{0, 1950}));
}

// A table whose definition is not read (a WP 6.x table): each row a line
// of its own, its cells after the first at the next tab stop; a row or the
// table's end after nothing on the line adds no empty line.
TEST(ScreenLayout, TablesWithoutADefinitionShowEachRowOnALine) {
    const PictureCase cases[] = {
        {"rows after a return",
         "intro[HRt][Row]ab[Cell 1]cd[Cell 2]ef[Row]gh[Cell 1]ij[Table Off]after",
         80,
         {"intro", "ab    cd    ef", "gh    ij", "after"}},
        {"a row right after text",
         "intro[Row]ab[Cell 1]cd[Table Off][HRt]after",
         80,
         {"intro", "ab    cd", "", "after"}},
        {"an empty first cell", "[Row][Cell 1]cd[Row]ef", 80, {"      cd", "ef"}},
        {"the cells of the first column", "[Row][Cell 0]ab[Cell 1]cd", 80, {"ab    cd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picture(lay_out(c.notation, c.width)), c.lines);
    }
}

TEST(ScreenLayout, RightAlignedTabWiderThanItsStopStartsAtZero) {
    FormatCode code;
    format_kind::TabAlign tab;
    tab.align_type = 0;
    tab.right = true;
    tab.position = 1200 + 600;  // half an inch into the text: column 5 of 80
    code.kind = tab;
    Document document = fixture_document("abcdefghij");
    document.elements.insert(0, Element(format_kind_of(code)));
    LayoutSettings settings;
    settings.width = 80;
    ScreenLayout layout;
    layout.rebuild(document, settings);
    EXPECT_EQ(picture(layout.flatten()), (Lines{"abcdefghij"}));
}

// A tab or align code as its bytes give it: kind 0 tab, 1 align, 3 centre.
Element tab_code(std::uint8_t kind, std::uint16_t position, bool right = false, bool dots = false,
                 bool margins = false) {
    format_kind::TabAlign tab;
    tab.align_type = kind;
    tab.right = right;
    tab.bit4 = dots;
    tab.margins = margins;
    tab.position = position;
    FormatCode code;
    code.kind = tab;
    return Element(format_kind_of(code));
}

TEST(ScreenLayout, TabsAndIndentsMapTheirPositionsIntoTheWidth) {
    // Default margins leave 6.5 inches of text; in 78 columns each column
    // is 1/12 inch, so the position 1200 + 100 k maps to column k.
    struct Case {
        const char* name;
        std::string before;
        std::optional<Element> code;
        std::string after;
        std::uint32_t width;
        Lines lines;
    };
    const std::string fifty(50, 'a');
    const Case cases[] = {
        {"left tab", "ab", tab_code(0, 5100), "x", 78, {"ab" + std::string(37, ' ') + "x"}},
        {"dot leader", "ab", tab_code(0, 5100, false, true), "x", 78, {"ab" + std::string(37, '.') + "x"}},
        {"right-aligned text ends at the stop", "", tab_code(0, 5100, true), "xyz", 78, {std::string(36, ' ') + "xyz"}},
        {"centred on the stop", "", tab_code(3, 5100), "abcd", 78, {std::string(37, ' ') + "abcd"}},
        // An align tab ends the text before the alignment character at the
        // stop; without one the text is flush right there. A right tab's
        // text runs to the next tab.
        {"aligned on the point", "", tab_code(1, 5100), "12.5", 78, {std::string(37, ' ') + "12.5"}},
        {"aligned without a point", "", tab_code(1, 5100), "xyz", 78, {std::string(36, ' ') + "xyz"}},
        {"right tab text ends at the next tab",
         "",
         tab_code(0, 5100, true),
         "xyz[Tab: Auto]w",
         78,
         {std::string(36, ' ') + "xyz   w"}},
        {"centred between the margins",
         "",
         tab_code(3, 0, false, false, true),
         "abcd",
         60,
         {std::string(28, ' ') + "abcd"}},
        // A stop left of the column moves the column back: later cells
        // share columns with earlier ones.
        {"backward tab", "abcdefgh", tab_code(0, 1700), "X", 78, {"abcdeXgh"}},
        // Aligned text never stands over the text before it: without room
        // before its stop it goes on a column after that text, and where
        // it then passes the end of the line it starts the next line,
        // where it stands at its stop.
        {"right tab without room", "abcdefghijklmnop", tab_code(0, 2700, true), "xyz", 78,
         {"abcdefghijklmnop xyz"}},
        {"centre tab without room", "abcdefghijklmnop", tab_code(3, 2400), "xyz", 78, {"abcdefghijklmnop xyz"}},
        {"no room left on the line", std::string(74, 'a'), tab_code(0, 5100, true), "wxyz", 78,
         {std::string(74, 'a'), std::string(35, ' ') + "wxyz"}},
        // Nor past the line's end: decimal text whose part after the point
        // would pass it ends there.
        {"decimal tab at the margin", "", tab_code(1, 9000), "S.W.2d", 78, {std::string(72, ' ') + "S.W.2d", ""}},
        // A stop past the right edge lands on the last column, which fills
        // the line.
        {"stop past the limit", "a", tab_code(0, 10200), "x", 78, {"a" + std::string(76, ' ') + "x", ""}},
        // An indent holds on the lines the text wraps to and ends at a hard
        // return; a soft return is a space where the line may wrap.
        {"indent",
         "",
         std::nullopt,
         "[Indent: 2\"]ab[SRt]" + std::string(64, 'c') + "[HRt]ef",
         78,
         {std::string(12, ' ') + "ab ", std::string(12, ' ') + std::string(64, 'c'), "ef"}},
        // From both margins the limit comes in as far as the indent goes in:
        // a word that fits in 78 wraps at 66.
        {"indent on the left only",
         "",
         std::nullopt,
         "[Indent: 2\"]" + fifty + " bbbbb",
         78,
         {std::string(12, ' ') + fifty + " bbbbb"}},
        {"indent from both margins",
         "",
         std::nullopt,
         "[L/R Indent: 2\"]" + fifty + " bbbbb",
         78,
         {std::string(12, ' ') + fifty + " ", std::string(12, ' ') + "bbbbb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = fixture_document(c.before + c.after);
        if (c.code) document.elements.insert(c.before.size(), *c.code);
        LayoutSettings settings;
        settings.width = c.width;
        ScreenLayout layout;
        layout.rebuild(document, settings);
        EXPECT_EQ(picture(layout.flatten()), c.lines);
    }
}

// The word after a tab wraps whole, as after a space: "77" is never split.
TEST(ScreenLayout, AWordAfterATabWrapsWhole) {
    EXPECT_EQ(picture(lay_out("abcdefg[Tab: Auto]77", 9)), (Lines{"abcdefg", "77"}));
}

// On the page's lines (Literal) tab stops map into the page's cells: a stop
// stands within half a cell of its place on the paper.
TEST(ScreenLayout, LiteralTabStopsMapIntoThePagesCells) {
    LayoutSettings settings;
    settings.mode = LayoutMode::Literal;
    settings.page_cell = 630;  // 0.0875 in
    // 2.5 in into the text: 28.57 cells, column 29; the half inch after
    // "ab": 5.71 cells, column 6.
    EXPECT_EQ(picture(lay_out("a[Tab: Auto]b", 80, settings))[0], "a     b");
    Document document = fixture_document("ax");
    FormatCode code;
    format_kind::TabAlign tab;
    tab.position = 1200 + 3000;
    code.kind = tab;
    document.elements.insert(1, Element(format_kind_of(code)));
    ScreenLayout layout;
    layout.rebuild(document, settings);
    EXPECT_EQ(picture(layout.flatten())[0], "a" + std::string(28, ' ') + "x");
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST(ScreenLayout, FinishedRendersBecomeBlocks) {
    test::FixedRenders renders;
    renders.add("x^2", RenderedObjectSize{10, 200, 80});
    const LayoutSettings settings = renders.settings();
    // 10 natural columns at 200 x 80 pixels in cells of 10 x 20: 2 rows, on
    // a fresh line because text precedes it, centred in the width.
    const FlatLayout layout = lay_out("ab[Equation: x^2]c", 20, settings);
    ASSERT_EQ(layout.placements.size(), 1u);
    EXPECT_EQ(layout.placements[0], (ObjectPlacement{"x^2", 2, 1, 5, 10, 2}));
    EXPECT_EQ(layout.positions[2], (LayoutPosition{1, 5}));
    EXPECT_EQ(layout.positions[3], (LayoutPosition{3, 0}));
    // Without a cell size it stays one character.
    EXPECT_EQ(picture(lay_out("ab[Equation: x^2]c", 20)), (Lines{"ab\u25CAc"}));
}

TEST(ScreenLayout, LiteralModeBreaksOnlyAtWrapPoints) {
    const std::string paragraph(300, 'x');
    LayoutSettings settings;
    settings.mode = LayoutMode::Literal;
    EXPECT_EQ(lay_out(paragraph, 80, settings).lines.size(), 1u);
    const std::vector<std::uint32_t> points = {40};
    settings.wrap_points = points;
    const FlatLayout wrapped = lay_out(paragraph, 80, settings);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.positions[40], (LayoutPosition{1, 0}));
}

TEST(ScreenLayout, RowsAreAlignedInTheLimitTheyBeganWith) {
    // The document ends inside a both-sides indent; the centred line before
    // it is still centred in the full width.
    const FlatLayout layout = lay_out("[Just: Center]abc[HRt][L/R Indent: 2\"]xyz", 11);
    EXPECT_EQ(picture(layout)[0], "    abc");
}

TEST(ScreenLayout, SizedTextStacksRows) {
    LayoutSettings settings;
    settings.text_sizing = true;
    // "a", then a Large "B" (scale 2, 2 cells), then "c": the line takes two
    // rows; the unscaled characters sit on the lower one.
    const FlatLayout layout = lay_out("a[Large On]B[Large Off]c", 80, settings);
    ASSERT_EQ(layout.lines.size(), 2u);
    ASSERT_EQ(layout.lines[0].size(), 1u);
    EXPECT_EQ(layout.lines[0][0].ch, U'B');
    EXPECT_EQ(layout.lines[0][0].scale->scale, 2);
    EXPECT_EQ(layout.lines[0][0].width, 2u);
    EXPECT_EQ(layout.positions[0], (LayoutPosition{1, 0}));
    EXPECT_EQ(layout.positions[1], (LayoutPosition{1, 1}));  // the attribute: the lower row
    EXPECT_EQ(layout.positions[2], (LayoutPosition{0, 1}));  // its own cell
    EXPECT_EQ(layout.positions[4], (LayoutPosition{1, 3}));
}

}  // namespace
}  // namespace vt
