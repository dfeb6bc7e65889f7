// The words the spell check collects from the document: what joins a word,
// what is passed over inside one, what ends it, and which words are dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/document.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/spelling/check_words.hpp"

namespace vt::test {
namespace {

// Drops the indexes, so that the tables can compare words by their text alone.
std::vector<std::string> texts(const std::vector<CheckWord>& words) {
    std::vector<std::string> out;
    for (const CheckWord& word : words) out.push_back(word.text);
    return out;
}

// Collects from the whole document in a single call, so a text with more words than one batch
// holds would give only the first batch.
std::vector<std::string> collect(const Document& document, const std::set<std::string>& accepted = {}) {
    return texts(collect_check_words(document.elements, 0, document.elements.size(), accepted));
}

TEST(CheckWords, Table) {
    struct Case {
        const char* fixture;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases{
        {"don't stop", {"don't", "stop"}},
        {"don\u2019t", {"don\u2019t"}},
        {"the students' books", {"the", "students", "books"}},
        {"'quoted''", {"quoted"}},
        {"abc123 of 3rd", {"of", "rd"}},
        {"half\u00BD x\u00B2y", {}},
        {"bo[Bold On]ld[Bold Off] wo[S Hyphen]rd", {"bold", "word"}},
        {"e[Equation: x]q", {"e", "q"}},
        {"caf\u0065\u0301 \u0301x", {"caf\u0065\u0301", "x"}},
        {"\u00E9t\u00E9 \u0416\u0443\u043A", {"\u00E9t\u00E9", "\u0416\u0443\u043A"}},
        {"a[HRt]b[HSpace]c[Hard Hyphen]d[Tab: Auto]e", {"a", "b", "c", "d", "e"}},
        {"one-two three_four", {"one", "two", "three", "four"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collect(fixture_document(c.fixture)), c.words) << c.fixture;
    }
}

// The elements are x, space, a, [Bold On], b, apostrophe, space, y at 0 to 7. The word "ab"
// therefore holds 2 and 4, without the code at 3 or the trimmed apostrophe at 5; a caller can't
// take a word's indexes as one unbroken range.
TEST(CheckWords, IndexesSkipCodesAndTrimmedApostrophes) {
    const Document document = fixture_document("x a[Bold On]b' y");
    const std::vector<CheckWord> words = collect_check_words(document.elements, 0, document.elements.size(), {});
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1], (CheckWord{"ab", {2, 4}}));
}

TEST(CheckWords, AFontChangeIsPassedOverInsideAWord) {
    Document document = fixture_document("ab");
    document.elements.insert(1, Element(element_kind::Format{Boxed<FormatCode>(FormatCode{{}, format_kind::Font{}})}));
    // Inserted at the same index, the indent lands before the font change and pushes it to 2. The
    // erase of 1 to 2 below relies on this order.
    document.elements.insert(1,
                             Element(element_kind::Format{Boxed<FormatCode>(FormatCode{{}, format_kind::Indent{}})}));
    EXPECT_EQ(collect(document), (std::vector<std::string>{"a", "b"}));
    document.elements.erase(1, 2);  // the indent goes, the font change stays
    EXPECT_EQ(collect(document), (std::vector<std::string>{"ab"}));
}

// The longest word kept here has 256 letters; with 257 it is left out whole, not cut. An accepted
// word is left out at each place it occurs.
TEST(CheckWords, AcceptedAndOverlongWordsAreDropped) {
    const std::string long_word(257, 'a');
    EXPECT_EQ(collect(fixture_document("skip keep skip"), {"skip"}), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(collect(fixture_document(long_word + " b")), (std::vector<std::string>{"b"}));
    EXPECT_EQ(collect(fixture_document(std::string(256, 'a'))), (std::vector<std::string>{std::string(256, 'a')}));
    // A long word goes on past its last kept character: its tail is no word.
    EXPECT_EQ(collect(fixture_document(std::string(300, 'a') + "'s x")), (std::vector<std::string>{"x"}));
}

// Each "w " takes two elements, so word k, counted from 0, stands at 2k. A batch ends after 128
// words, the last of them at 2 * 127 = 254.
TEST(CheckWords, ABatchStopsAtTheElementOfItsLimit) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "w ";
    const Document document = fixture_document(text);
    const std::vector<CheckWord> first = collect_check_words(document.elements, 0, document.elements.size(), {});
    ASSERT_EQ(first.size(), 128u);
    EXPECT_EQ(first.back().indexes, std::vector<std::size_t>{254});
    // Going on from 255, one past the last index of the first batch, gives words 128 to 255. From
    // 512 there are 300 - 256 = 44 left, so no word is lost or met twice between batches.
    EXPECT_EQ(collect_check_words(document.elements, 255, document.elements.size(), {}).size(), 128u);
    EXPECT_EQ(collect_check_words(document.elements, 512, document.elements.size(), {}).size(), 44u);
    // The range is clamped to the document.
    EXPECT_EQ(collect_check_words(document.elements, 598, 5000, {}).size(), 1u);
    EXPECT_TRUE(collect_check_words(document.elements, 9000, 5000, {}).empty());
}

}  // namespace
}  // namespace vt::test
