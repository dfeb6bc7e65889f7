// Replacing one occurrence: case adaptation, codes kept from inside the
// occurrence, and the index that follows.
#include "editor/search/replace_match.hpp"

#include <gtest/gtest.h>

#include "document/model/edits.hpp"

#include "editor/harness/editor_run.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/search/search_dialog.hpp"

namespace vt {
namespace {

using test::fixture_document;
using test::fixture_text;

TEST(ReplaceMatch, CaseAdaptation) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* result;
    };
    const Case cases[] = {
        {"TEH x", "teh", "the", "THE x"},
        {"Teh x", "teh", "the", "The x"},
        {"tEh x", "teh", "the", "the x"},
        {"teh x", "teh", "the", "the x"},
        {"TEH x", "teh", "The", "The x"},  // a capital in the replacement: as written
        {"A x", "a", "bc", "BC x"},        // a single capital counts as all capitals
        {"STRASSE", "strasse", "stra\u00dfe", "STRASSE"},
        {"\u00c9t\u00e9", "\u00e9t\u00e9", "summer", "Summer"},
        {"12", "12", "ab", "ab"},  // no letters: no adaptation
        {"TEH", "teh", "1st", "1ST"},
        {"Teh", "teh", "1st x", "1St x"},
    };
    for (const Case& c : cases) {
        Document document = fixture_document(c.text);
        const Document pattern = fixture_document(c.pattern);
        // The range end 999 lies past the end of every text in the table, so the search may reach
        // the last element.
        const auto match = search_elements(document.elements, pattern.elements, 0, 999, false);
        ASSERT_TRUE(match) << c.text;
        replace_match(document, *match, fixture_document(c.replacement));
        EXPECT_EQ(fixture_text(document), c.result) << c.text << " / " << c.replacement;
    }
}

// The match is built by hand over element 0. A single X counts as all capitals, so the one sharp s
// becomes two S elements, and the returned index is 2, not the replacement's own length of 1.
TEST(ReplaceMatch, SharpSGivesTwoElements) {
    Document document = fixture_document("X");
    const SearchMatch match{{0}, 0, 1};
    EXPECT_EQ(replace_match(document, match, fixture_document("\u00df")), 2u);
    ASSERT_EQ(document.elements.size(), 2u);
    EXPECT_EQ(fixture_text(document), "SS");
}

// The elements are x, a, [Bold On], b, y at 0 to 4, so the match holds 1 and 3 and leaves out the
// code at 2. Afterwards p, q, r stand at 1 to 3 and the code at 4. The returned 5 is past the code
// as well, at the y.
TEST(ReplaceMatch, SteppedCodesStayAfterTheReplacement) {
    Document document = fixture_document("xa[Bold On]by");
    const auto match = search_elements(document.elements, fixture_document("ab").elements, 0, 999, false);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->indexes, (std::vector<std::size_t>{1, 3}));
    const std::size_t next = replace_match(document, *match, fixture_document("pqr"));
    EXPECT_EQ(fixture_text(document), "xpqr[Bold On]y");
    EXPECT_EQ(next, 5u);
    EXPECT_TRUE(document.modified);
}

// Replacing only the b of a three-letter run takes the run group from its neighbours a and c too.
// The inserted x and y carry a group of their own, as they did in the replacement document.
TEST(ReplaceMatch, RunsAreDissolvedAndFresh) {
    Document document = fixture_document("{abc}d");
    const SearchMatch match{{1}, 1, 2};
    EXPECT_EQ(replace_match(document, match, fixture_document("{xy}")), 3u);
    EXPECT_EQ(fixture_text(document), "axycd");
    EXPECT_FALSE(document.elements[0].run_group.has_value());
    EXPECT_FALSE(document.elements[3].run_group.has_value());
    ASSERT_TRUE(document.elements[1].run_group.has_value());
    // Only equality between the two is checked, since the group's value is of no importance here.
    EXPECT_EQ(document.elements[1].run_group, document.elements[2].run_group);
}

// The pattern is left empty while the replacement and a range over all three letters are set, so
// only the empty pattern can account for the count of 0. The mode still returns to normal and the
// status still reports the count.
TEST(ApplyReplaceAll, EmptyPatternReplacesNothing) {
    test::EditorRun run("[|]aaa");
    mode::Search search;
    insert_text(search.replacement, 0, "b");
    search.range_end = 3;
    const EditorMode next = apply_replace_all(run.state(), std::move(search));
    EXPECT_TRUE(is_normal(next));
    EXPECT_EQ(run.state().status, "0 replacements");
    EXPECT_EQ(run.document(), "[|]aaa");
}

}  // namespace
}  // namespace vt
