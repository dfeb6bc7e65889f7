// Matching patterns of elements: case folding one way, codes stepped over
// inside a match only, and the two directions over a range.
#include "editor/model/search_match.hpp"

#include <gtest/gtest.h>

#include "editor/harness/fixture_notation.hpp"

namespace vt {
namespace {

using test::fixture_document;

TEST(SearchChars, LowerCasePatternFoldsOneWay) {
    struct Case {
        char32_t pattern;
        char32_t text;
        bool match;
    };
    const Case cases[] = {
        {U'a', U'a', true},
        {U'a', U'A', true},
        {U'A', U'a', false},
        {U'A', U'A', true},
        {U'1', U'1', true},
        {U'1', U'2', false},
        {U'\u00e9', U'\u00c9', true},  // é finds É
        {U'\u00c9', U'\u00e9', false},
        {U'\u03c3', U'\u03a3', true},  // σ finds Σ
        {U'\u00aa', U'\u00aa', true},
        {U'\u00df', U'\u1e9e', true},  // ß finds ẞ
        {U'i', U'\u0130', false},      // İ lowers to two
        {U'a', U'b', false},
        {U'a', 0x110000, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(search_chars_match(c.pattern, c.text), c.match)
            << static_cast<std::uint32_t>(c.pattern) << " " << static_cast<std::uint32_t>(c.text);
    }
}

TEST(MatchAt, CodesSkippedOnlyInsideAMatch) {
    struct Case {
        const char* text;
        const char* pattern;
        std::size_t start;
        std::size_t limit;
        std::optional<std::vector<std::size_t>> indexes;
        std::size_t end;
    };
    const Case cases[] = {
        {"a[Bold On]b", "ab", 0, 99, std::vector<std::size_t>{0, 2}, 3},
        {"[Bold On]ab", "ab", 0, 99, std::nullopt, 0},
        {"[Bold On]ab", "ab", 1, 99, std::vector<std::size_t>{1, 2}, 3},
        {"a[Just: Full][Underline On]b", "ab", 0, 99, std::vector<std::size_t>{0, 3}, 4},
        // Only Format and Attribute codes are stepped over.
        {"a[HRt]b", "ab", 0, 99, std::nullopt, 0},
        {"a[Tab: Auto]b", "ab", 0, 99, std::vector<std::size_t>{0, 2}, 3},
        // Table codes part two cells or rows: never stepped over.
        {"1.150[Cell 2]10.22", "1.15010.22", 0, 99, std::nullopt, 0},
        {"2003[Row]2004", "20032004", 0, 99, std::nullopt, 0},
        {"a[Row][Cell 0]b", "ab", 0, 99, std::nullopt, 0},
        {"a[Table Off]b", "ab", 0, 99, std::nullopt, 0},
        {"a[Cell 1]b", "a[Cell 1]b", 0, 99, std::vector<std::size_t>{0, 1, 2}, 3},
        // A code in the pattern matches an equal code, and is not stepped.
        {"a[Bold On]b", "a[Bold On]b", 0, 99, std::vector<std::size_t>{0, 1, 2}, 3},
        {"a[Bold On]b", "a[Italics On]b", 0, 99, std::nullopt, 0},
        {"a[HRt]b", "a[HRt]b", 0, 99, std::vector<std::size_t>{0, 1, 2}, 3},
        // A character pattern element never matches a code.
        {"[HRt]", "x", 0, 99, std::nullopt, 0},
        // The limit ends the match.
        {"abc", "abc", 0, 2, std::nullopt, 0},
        {"ab[Bold On]", "ab", 0, 2, std::vector<std::size_t>{0, 1}, 2},
        {"a[Bold On]", "ab", 0, 99, std::nullopt, 0},
        {"WoRd", "word", 0, 99, std::vector<std::size_t>{0, 1, 2, 3}, 4},
        // A typed hyphen finds a hard hyphen; a typed space a hard space and
        // the soft breaks another program wrapped its lines at.
        {"L5[Hard Hyphen]S1", "L5-S1", 0, 99, std::vector<std::size_t>{0, 1, 2, 3, 4}, 5},
        {"a[HSpace]b", "a b", 0, 99, std::vector<std::size_t>{0, 1, 2}, 3},
        {"Das[SRt]meldet", "Das meldet", 0, 99, std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
        {"one[SPg]two", "e t", 2, 99, std::vector<std::size_t>{2, 3, 4}, 5},
        {"a[HRt]b", "a b", 0, 99, std::nullopt, 0},
        {"a[HPg]b", "a b", 0, 99, std::nullopt, 0},
        {"a b", "a[HSpace]b", 0, 99, std::nullopt, 0},
        {"a-b", "a-b", 0, 99, std::vector<std::size_t>{0, 1, 2}, 3},
        {"a[S Hyphen]b", "a-b", 0, 99, std::nullopt, 0},
        {"word", "Word", 0, 99, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const Document text = fixture_document(c.text);
        const Document pattern = fixture_document(c.pattern);
        const auto match = match_at(text.elements, pattern.elements, c.start, c.limit);
        ASSERT_EQ(match.has_value(), c.indexes.has_value()) << c.text << " / " << c.pattern;
        if (!match) continue;
        EXPECT_EQ(match->indexes, *c.indexes) << c.text << " / " << c.pattern;
        EXPECT_EQ(match->start, c.start);
        EXPECT_EQ(match->end, c.end) << c.text << " / " << c.pattern;
    }
}

TEST(SearchElements, DirectionsAndRanges) {
    //                              0123456789
    const Document text = fixture_document("ab ab ab");
    const Document pattern = fixture_document("ab");
    struct Case {
        std::size_t start;
        std::size_t end;
        bool backward;
        std::optional<std::size_t> found;
    };
    const Case cases[] = {
        {0, 8, false, 0},
        {1, 8, false, 3},
        {4, 8, false, 6},
        {7, 8, false, std::nullopt},
        {0, 8, true, 6},
        {0, 7, true, 3},
        {0, 2, true, 0},
        {0, 1, true, std::nullopt},
        {3, 3, false, std::nullopt},
        {5, 2, true, std::nullopt},
        {0, 999, true, 6},
        {999, 999, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto match = search_elements(text.elements, pattern.elements, c.start, c.end, c.backward);
        ASSERT_EQ(match.has_value(), c.found.has_value()) << c.start << "-" << c.end << " " << c.backward;
        if (match) {
            EXPECT_EQ(match->start, *c.found) << c.start << "-" << c.end << " " << c.backward;
        }
    }
    EXPECT_FALSE(search_elements(text.elements, fixture_document("").elements, 0, 8, false));
}

}  // namespace
}  // namespace vt
