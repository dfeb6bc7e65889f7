// Pagination: pages and places of elements with fixed line heights, word
// wrapping measured with the same face's advances, hard pages, equations
// and substituted families.
#include "editor/pages/paginate.hpp"

#include <gtest/gtest.h>

#include <span>

#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_decode.hpp"
#include "document/model/edits.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/pages/equation_extent_cache.hpp"
#include "editor/pages/measure_text.hpp"
#include "media/fonts/font_registry.hpp"

namespace vt {
namespace {

using test::fixture_document;

constexpr double kMargin = 7200;  // one inch in 1/7200 inch
constexpr double kLine = 1440;    // a fixed line height of 240 in 1/1200 inch

Document with_line_height(Document document) {
    auto code = format_function_code(format_kind::LineHeight{240});
    EXPECT_TRUE(code);
    if (code) document.initial_codes.push_back(std::move(*code));
    return document;
}

double char_width(std::string_view text) {
    const ResolvedFace face = resolve_font_face(std::nullopt, false, false);
    return measure_text_width(*face.face, text, 600, 0);
}

TEST(Paginate, EmptyDocument) {
    const PageLayout layout = paginate(Document{});
    EXPECT_EQ(layout.pages, std::vector<std::uint32_t>{1});
    EXPECT_EQ(layout.positions, (std::vector<PagePosition>{{kMargin, kMargin}}));
    EXPECT_TRUE(layout.wrap_points.empty());
    EXPECT_TRUE(layout.substituted.empty());
    EXPECT_FALSE(layout.overfull);
}

TEST(Paginate, FortyFiveLinesToAPage) {
    std::string text;
    for (int line = 0; line < 47; ++line) text += "a[HRt]";
    const PageLayout layout = paginate(with_line_height(fixture_document(text)));
    struct Case {
        std::size_t line;
        std::uint32_t page;
        double y;
    };
    const Case cases[] = {{0, 1, kMargin}, {44, 1, kMargin + 44 * kLine}, {45, 2, kMargin}, {46, 2, kMargin + kLine}};
    for (const Case& c : cases) {
        for (const std::size_t index : {2 * c.line, 2 * c.line + 1}) {
            EXPECT_EQ(layout.pages[index], c.page) << index;
            EXPECT_DOUBLE_EQ(layout.positions[index].y, c.y) << index;
        }
    }
    EXPECT_EQ(layout.pages.back(), 2u);
    EXPECT_DOUBLE_EQ(layout.positions.back().y, kMargin + 2 * kLine);
}

TEST(Paginate, HardPageStartsTheNextPage) {
    const PageLayout layout = paginate(with_line_height(fixture_document("ab[HRt]c[HPg]de")));
    EXPECT_EQ(layout.pages, (std::vector<std::uint32_t>{1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_DOUBLE_EQ(layout.positions[5].y, kMargin);
    EXPECT_DOUBLE_EQ(layout.positions[5].x, kMargin);
    EXPECT_DOUBLE_EQ(layout.positions[6].x, kMargin + char_width("d"));
    EXPECT_DOUBLE_EQ(layout.positions[3].y, kMargin + kLine);
}

TEST(Paginate, WordsWrapAtTheTextWidth) {
    std::string text;
    for (int word = 0; word < 30; ++word) text += "word ";
    const PageLayout layout = paginate(with_line_height(fixture_document(text)));
    // The first word start whose word passes 6.5 inches wraps.
    const double width = 6.5 * 7200;
    std::size_t expected = 0;
    for (std::size_t start = 0; start < text.size(); start += 5) {
        if (char_width(text.substr(0, start)) + char_width("word") > width) {
            expected = start;
            break;
        }
    }
    ASSERT_GT(expected, 0u);
    ASSERT_FALSE(layout.wrap_points.empty());
    EXPECT_EQ(*layout.wrap_points.begin(), expected);
    EXPECT_DOUBLE_EQ(layout.positions[expected].x, kMargin);
    EXPECT_DOUBLE_EQ(layout.positions[expected].y, kMargin + kLine);
    EXPECT_DOUBLE_EQ(layout.positions[expected - 1].y, kMargin);
    EXPECT_FALSE(layout.overfull);
}

TEST(Paginate, HardHyphenWordsWrapWhole) {
    std::string text;
    for (int word = 0; word < 40; ++word) text += "long[Hard Hyphen]duration ";
    const Document document = fixture_document(text);
    const PageLayout layout = paginate(document);
    ASSERT_FALSE(layout.wrap_points.empty());
    for (const std::uint32_t point : layout.wrap_points) {
        const auto* before = std::get_if<element_kind::Char>(&document.elements[point - 1].kind);
        EXPECT_TRUE(before != nullptr && before->scalar == U' ') << point;
    }
}

TEST(Paginate, OverfullWordIsNotWrappedAtTheLineStart) {
    const std::string word(120, 'm');
    const PageLayout layout = paginate(fixture_document(word + " x"));
    EXPECT_TRUE(layout.overfull);
    // Only the word after it wraps.
    EXPECT_EQ(layout.wrap_points, std::vector<std::uint32_t>{121});
    EXPECT_DOUBLE_EQ(layout.positions[10].x, kMargin + char_width(word.substr(0, 10)));
}

// Without a tab set, the stops are every half inch from the margin, as on
// the paper.
TEST(Paginate, AutomaticTabGoesToTheNextHalfInch) {
    const PageLayout first = paginate(fixture_document("[Tab: Auto]a"));
    EXPECT_DOUBLE_EQ(first.positions[1].x, kMargin + 3600);
    // Eight letters of the default face (0.7 in) go on to 1 in.
    const PageLayout later = paginate(fixture_document("abcdefgh[Tab: Auto]a"));
    EXPECT_DOUBLE_EQ(later.positions[9].x, kMargin + 7200);
}

TEST(Paginate, MissingFamilyIsListed) {
    Document document = fixture_document("abc");
    auto code = font_change_code("Nonexistent Family", 600);
    ASSERT_TRUE(code);
    document.initial_codes.push_back(std::move(*code));
    const PageLayout layout = paginate(document);
    EXPECT_EQ(layout.substituted, std::set<std::string>{"Nonexistent Family"});
}

TEST(Paginate, EquationMovedToTheNextPageTakesItsNewPlace) {
    // Forty-five lines fill the first page; the equation after them starts
    // the second, and its place is where it is set, not where the last line
    // ended.
    std::string text;
    for (int line = 0; line < 45; ++line) text += "a[HRt]";
    Document document = with_line_height(fixture_document(text));
    insert_equation_element(document, document.elements.size(), "x over y");
    insert_text(document, document.elements.size(), "b");
    const PageLayout layout = paginate(document);
    const std::size_t equation = 90;
    EXPECT_EQ(layout.pages[equation], 2u);
    EXPECT_EQ(layout.positions[equation], (PagePosition{kMargin, kMargin}));
    EXPECT_EQ(layout.pages[equation + 1], 2u);
    EXPECT_GT(layout.positions[equation + 1].y, kMargin);
}

TEST(Paginate, EquationExtentsAreMeasuredOnce) {
    Document document;
    insert_equation_element(document, 0, "a sup 2 + b sup 2 = once");
    insert_equation_element(document, 1, "a sup 2 + b sup 2 = once");
    const std::size_t before = equation_extent_measurements();
    (void)paginate(document);
    (void)paginate(document);
    EXPECT_EQ(equation_extent_measurements(), before + 1);
    EXPECT_LE(equation_extent_cache_size(), kEquationExtentCacheLimit);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// Where one element of a short text without wraps stands.
struct PlaceCase {
    const char* name;
    const char* notation;
    std::size_t at;  // the element whose place is checked
    double x;        // from the left margin
    double y;        // lines below the first
    std::uint32_t page;
};

void expect_places(std::span<const PlaceCase> cases) {
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PageLayout layout = paginate(with_line_height(fixture_document(c.notation)));
        EXPECT_NEAR(layout.positions[c.at].x, kMargin + c.x, 1e-6);
        EXPECT_DOUBLE_EQ(layout.positions[c.at].y, kMargin + c.y * kLine);
        EXPECT_EQ(layout.pages[c.at], c.page);
        EXPECT_TRUE(layout.wrap_points.empty());
    }
}

TEST(Paginate, SoftBreaksAreSpacesAndKeptReturnsEndLines) {
    const PlaceCase cases[] = {
        {"soft return", "the[SRt]appellate", 4, char_width("the") + char_width(" "), 0, 1},
        {"soft page", "one[SPg]two", 4, char_width("one") + char_width(" "), 0, 1},
        {"hard return at a page end", "ab[HRt-SPg]cd", 3, 0, 1, 1},
        {"dormant hard return", "ab[Dormant HRt]cd", 3, 0, 1, 1},
    };
    expect_places(cases);
    // A paragraph whose soft returns stood where a wider text wrapped
    // wraps by its own measure: as the same text with spaces.
    std::string soft;
    std::string spaced;
    for (int word = 0; word < 40; ++word) {
        soft += std::string(word % 7 == 6 ? "[SRt]" : " ") + "word";
        spaced += " word";
    }
    const PageLayout with_soft = paginate(with_line_height(fixture_document(soft)));
    const PageLayout with_spaces = paginate(with_line_height(fixture_document(spaced)));
    EXPECT_FALSE(with_soft.wrap_points.empty());
    EXPECT_EQ(with_soft.wrap_points, with_spaces.wrap_points);
    // A soft page among 60 lines is no page break, and it joins two lines:
    // the 47th line written is the 46th, the first of page 2.
    std::string lines;
    for (int line = 0; line < 60; ++line) lines += line == 10 ? "a[SPg]" : "a[HRt]";
    const PageLayout paged = paginate(with_line_height(fixture_document(lines)));
    EXPECT_EQ(paged.pages[2 * 11], 1u);
    EXPECT_EQ(paged.pages[2 * 45], 1u);
    EXPECT_EQ(paged.pages[2 * 46], 2u);
}

// A table's rows stand on lines of their own, a row or the table's end
// after nothing on the line adding none; cells after a row's first start
// at the next tab stop.
TEST(Paginate, TableRowsAreLinesAndTheirCellsTabs) {
    const PlaceCase cases[] = {
        {"second cell", "[Row]ab[Cell 1]cd", 4, 3600, 0, 1},
        {"second row", "[Row]ab[Cell 1]cd[Row]ef", 7, 0, 1, 1},
        {"row after a return", "x[HRt][Row]ab", 3, 0, 1, 1},
        {"after the table", "[Row]ab[Table Off]cd", 4, 0, 1, 1},
    };
    expect_places(cases);
}

TEST(Paginate, AlignedTabsEndTheirTextAtTheStop) {
    const double width = 6.5 * 7200;
    struct Case {
        const char* name;
        std::string notation;
        double end;  // where the text after the code ends, from the left margin
    };
    const Case cases[] = {
        // Centred between the margins and flush right, as the editor writes them.
        {"centre", "[Center]Title", width / 2 + char_width("Title") / 2},
        {"flush right", "[Flsh Rgt]Page 2", width},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageLayout layout = paginate(with_line_height(fixture_document(c.notation)));
        EXPECT_TRUE(layout.wrap_points.empty());
        EXPECT_NEAR(layout.positions.back().x - kMargin, c.end, 0.1);
    }
    // Align tabs at 3 inches (3600 + the 1200 margin): the text before the
    // point ends at the stop; without a point the text is flush right; a
    // right tab's text ends at the stop.
    const auto align = [](std::uint8_t flags) {
        const Bytes raw = {0xC1, flags, 0, 0, 0xC0, 0x12, 0, 0, 0xC1};
        auto code = decode_format_bytes({}, ByteView(raw));
        EXPECT_TRUE(code);
        return Element(format_kind_of(code.value_or(FormatCode{})));
    };
    const double stop = 3.0 * 7200;
    struct TabCase {
        std::uint8_t flags;
        const char* text;
        std::size_t at;  // the element that starts at the stop, or the count for the end
    };
    const TabCase tabs[] = {{0x40, "12.5", 3}, {0x60, "123", 4}, {0x42, "x.y", 2}, {0x08, "abc", 4}};
    for (const TabCase& c : tabs) {
        SCOPED_TRACE(c.text);
        Document document = with_line_height(fixture_document(c.text));
        document.elements.insert(0, align(c.flags));
        const PageLayout layout = paginate(document);
        EXPECT_NEAR(layout.positions[c.at].x - kMargin, stop, 0.1);
    }
}

TEST(Paginate, WrappedLinesOfAnIndentedParagraphKeepTheIndent) {
    // Words of a few lengths, long enough for several lines.
    std::string words;
    for (std::size_t word = 0; word < 60; ++word) words += std::string(2 + word % 7, 'w') + " ";
    const auto margins = [](std::uint16_t left, std::uint16_t right) {
        auto code = format_function_code(format_kind::LeftRightMargins{left, right});
        EXPECT_TRUE(code);
        return Element(format_kind_of(code.value_or(FormatCode{})));
    };
    struct Case {
        const char* name;
        std::string indented;  // the indent code first
        Element same_wraps;    // a margin code in its place that wraps the words alike
        double indent;         // where the wrapped lines start, from the left margin
    };
    const Case cases[] = {
        {"indent", "[Indent: 2\"]" + words, margins(2400, 1200), 7200},
        {"left and right indent", "[L/R Indent: 2\"]" + words, margins(2400, 2400), 7200},
        // A soft return is a space: the indent goes on after it.
        {"indent over a soft return", "[Indent: 2\"]" + words + "[SRt]" + words, margins(2400, 1200), 7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Document indented = with_line_height(fixture_document(c.indented));
        Document narrower = indented;
        narrower.elements.erase(0, 1);
        narrower.elements.insert(0, c.same_wraps);
        const PageLayout layout = paginate(indented);
        ASSERT_GT(layout.wrap_points.size(), 2u);
        EXPECT_EQ(layout.wrap_points, paginate(narrower).wrap_points);
        EXPECT_FALSE(layout.overfull);
        for (const std::uint32_t wrap : layout.wrap_points) {
            EXPECT_DOUBLE_EQ(layout.positions[wrap].x, kMargin + c.indent) << wrap;
        }
    }
    // A hard return ends the indent, and so does an End Indent code (from
    // the next line on): the lines after them start at the margin.
    for (const char* end : {"[HRt]", "[End Indent]"}) {
        SCOPED_TRACE(end);
        const std::string first = "[Indent: 2\"]" + words;
        const PageLayout layout = paginate(with_line_height(fixture_document(first + end + words)));
        const std::size_t second = fixture_document(first + end).elements.size();
        std::size_t later = 0;
        for (const std::uint32_t wrap : layout.wrap_points) {
            if (wrap <= second) continue;
            EXPECT_DOUBLE_EQ(layout.positions[wrap].x, kMargin) << wrap;
            ++later;
        }
        EXPECT_GT(later, 1u);
    }
}

}  // namespace
}  // namespace vt
