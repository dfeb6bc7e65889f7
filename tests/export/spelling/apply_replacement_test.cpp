// Replacing a misspelled word in the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "export/spelling/apply_replacement.hpp"

namespace vt {
namespace {

const ElementKind kBoldOn = element_kind::Attribute{true, 9, 12};

// The Reveal Codes form: characters as themselves, codes in brackets.
std::string revealed(const Document& document) {
    std::string out;
    for (const Element& element : document.elements) out += inline_element_text(element, true);
    return out;
}

// The text's characters, each "|" a Bold On code.
Document document_of(std::string_view text) {
    Document document;
    const std::u32string characters = utf8_to_scalars(text).value();
    for (const char32_t c : characters) {
        if (c == U'|') {
            insert_element(document, document.elements.size(), kBoldOn);
        } else {
            insert_text(document, document.elements.size(), utf8_of(c));
        }
    }
    document.modified = false;
    return document;
}

TEST(ApplyReplacement, PutsTheReplacementInTheWordsPlaces) {
    struct Case {
        std::string text;                 // "|" marks a Bold On code
        std::vector<std::size_t> places;  // of the word's characters
        std::string word;
        std::string replacement;
        std::string after;
        std::size_t next;
    };
    const Case cases[] = {
        // Five letters for three: the first two one for one, the last three
        // in the last place.
        {"a teh b", {2, 3, 4}, "teh", "there", "a there b", 7},
        // One letter for three: the other two places go.
        {"a teh b", {2, 3, 4}, "teh", "x", "a x b", 3},
        {"teh", {0, 1, 2}, "teh", "the", "the", 3},
        // A code inside the word stays where it was.
        {"t|eh", {0, 2, 3}, "teh", "there", "t[Bold On]here", 6},
        {"t|eh", {0, 2, 3}, "teh", "a", "a[Bold On]", 2},
        {"na\u00efve!", {0, 1, 2, 3, 4}, "na\u00efve", "naive", "naive!", 5},
    };
    for (const Case& c : cases) {
        Document document = document_of(c.text);
        auto next = apply_replacement(document, {c.word, c.places}, c.replacement);
        ASSERT_TRUE(next.has_value()) << c.text << ": " << next.error().message();
        EXPECT_EQ(revealed(document), c.after) << c.text;
        EXPECT_EQ(*next, c.next) << c.text;
        EXPECT_TRUE(document.modified);
    }
}

TEST(ApplyReplacement, RefusalsLeaveTheDocumentAlone) {
    const Document original = document_of("a teh b");
    const CheckWord teh{"teh", {2, 3, 4}};
    struct Case {
        CheckWord word;
        std::string replacement;
        std::string expected;
    };
    const std::string kBad =
        "Replacement must be 1\u2013"
        "512 UTF-8 bytes without control characters";
    const std::string kChanged = "Text changed; restart spell checking";
    const Case cases[] = {
        {teh, std::string(513, 'x'), kBad},
        {teh, "", kBad},
        {teh, "th\te", kBad},
        {teh, "th\u0085e", kBad},
        {teh, "th\xff", kBad},
        {{"tex", {2, 3, 4}}, "the", kChanged},
        {{"teh", {3, 4, 5}}, "the", kChanged},
        // Places that do not hold the word's characters one each, in order.
        {{"", {}}, "the", kChanged},
        {{"teh", {2, 3, 4, 99}}, "the", kChanged},
        {{"teh", {2, 1, 4}}, "the", kChanged},
        {{"tteh", {2, 2, 3, 4}}, "the", kChanged},
    };
    for (const Case& c : cases) {
        Document document = original;
        auto next = apply_replacement(document, c.word, c.replacement);
        ASSERT_FALSE(next.has_value()) << c.replacement;
        EXPECT_EQ(next.error().message(), c.expected) << c.word.text << " -> " << c.replacement;
        EXPECT_EQ(document, original);
    }
    // A replacement of exactly 512 bytes is taken.
    Document document = original;
    EXPECT_EQ(apply_replacement(document, teh, std::string(512, 'x')), 2u + 512u);
}

// A word edited since the check, and one whose place now holds a code.
TEST(ApplyReplacement, EditsSinceTheCheckAreNoticed) {
    Document document = document_of("a teh b");
    const CheckWord teh{"teh", {2, 3, 4}};
    Document edited = document;
    (void)remove_element(edited, 3);
    insert_text(edited, 3, "a");
    EXPECT_FALSE(apply_replacement(edited, teh, "the").has_value());
    Document with_code = document;
    insert_element(with_code, 3, kBoldOn);
    EXPECT_FALSE(apply_replacement(with_code, teh, "the").has_value());
    EXPECT_TRUE(apply_replacement(document, teh, "the").has_value());
}

// After a save the characters without a WP 5.1 form come back as one stored
// WPU8 run. A word inside it is replaced: the run is dissolved, and the next
// save writes what the screen shows.
TEST(ApplyReplacement, AWordInASavedUnicodeRunSavesAsShown) {
    const WpFile blank = blank_ru51_file();
    Document document = decode_document(blank).value();
    insert_text(document, 0, "x \u4e2d\u6587\u5b57 y");
    auto saved = save_as_format(document, blank, SaveTarget::Wp51, SavePolicy::UnicodeAndOriginals);
    ASSERT_TRUE(saved.has_value()) << saved.error().message();
    const WpFile file = parse_wp_file(wp_file_bytes(*saved)).value();
    Document reopened = decode_document(file).value();
    ASSERT_EQ(elements_plain_text(reopened.elements), "x \u4e2d\u6587\u5b57 y");
    ASSERT_TRUE(reopened.elements[2].run_group.has_value());
    ASSERT_EQ(reopened.elements[3].run_group, reopened.elements[2].run_group);

    const auto text_on_disk = [&file](const Document& d) {
        auto again = encode_for_save(d, file, SavePolicy::UnicodeAndOriginals);
        if (!again) return "save failed: " + again.error().message();
        return elements_plain_text(decode_document(parse_wp_file(wp_file_bytes(*again)).value()).value().elements);
    };
    for (const std::string replacement : {"\u6587", "\u6587\u4e2d", "\u4e2d\u6587\u5b57\u5b57", "abc"}) {
        Document d = reopened;
        // The word covers the run's last two characters only.
        auto next = apply_replacement(d, {"\u6587\u5b57", {3, 4}}, replacement);
        ASSERT_TRUE(next.has_value()) << next.error().message();
        const std::string shown = elements_plain_text(d.elements);
        EXPECT_EQ(shown, "x \u4e2d" + replacement + " y");
        for (const Element& element : d.elements) EXPECT_FALSE(element.run_group.has_value());
        EXPECT_EQ(text_on_disk(d), shown);
    }
}

}  // namespace
}  // namespace vt
