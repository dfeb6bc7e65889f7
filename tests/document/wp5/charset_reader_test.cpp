// The character tables against another reader of WP files: a file holding
// every (set, number) pair of sets 1 to 11, written as WP 5.1 and as WP 6.0,
// read by wpd2text, gives for each pair the scalar of the table, except
// the pairs the tables keep at another value (with the reason). Where the
// reader gives a letter and a combining mark, the table holds the letter
// Unicode composes of them; where Unicode has none, the pair has no scalar.
#include <gtest/gtest.h>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <fmt/format.h>

#include <map>
#include <charconv>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/unicode/wp_charset.hpp"
#include "document/wp6/read_wp6_document.hpp"
#include "document/wp6/wp6_charset.hpp"
#include "document/wp6/wp6_fixture.hpp"
#include "support/wp_reader.hpp"

namespace vt {
namespace {

using test::WpVersion;

// One line per pair: "set.number:" the character ":".
Document every_pair() {
    Document d = decode_document(blank_ru51_file()).value();
    std::size_t at = 0;
    for (int set = 1; set <= 11; ++set) {
        for (int number = 0; number < 256; ++number) {
            const std::string label = fmt::format("{}.{}:", set, number);
            insert_text(d, at, label);
            at += label.size();
            insert_element(d, at++,
                           element_kind::UnmappedChar{static_cast<std::uint8_t>(set), static_cast<std::uint8_t>(number)});
            insert_text(d, at++, ":");
            insert_element(d, at++, element_kind::Break{BreakKind::HardReturn});
        }
    }
    return d;
}

std::map<std::pair<int, int>, std::u32string> read_pairs(const std::string& text) {
    std::map<std::pair<int, int>, std::u32string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view one(text.data() + start, end - start);
        start = end + 1;
        int set = 0;
        int number = 0;
        const auto dot = one.find('.');
        const auto colon = one.find(':');
        if (dot == std::string_view::npos || colon == std::string_view::npos || colon < dot || one.size() < colon + 2 ||
            one.back() != ':') {
            continue;
        }
        if (std::from_chars(one.data(), one.data() + dot, set).ec != std::errc{} ||
            std::from_chars(one.data() + dot + 1, one.data() + colon, number).ec != std::errc{}) {
            continue;
        }
        const std::string_view character = one.substr(colon + 1, one.size() - colon - 2);
        out[{set, number}] = utf8_to_scalars(character).value_or(U"\uFFFD");
    }
    return out;
}

// A letter and a combining mark as Unicode composes them (NFC); the reader
// writes some marks before their letter.
std::u32string composed(std::u32string text) {
    if (text.size() == 2 && u_getCombiningClass(static_cast<UChar32>(text[0])) != 0) std::swap(text[0], text[1]);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString in;
    for (char32_t c : text) in.append(static_cast<UChar32>(c));
    const icu::UnicodeString out = nfc->normalize(in, status);
    EXPECT_TRUE(U_SUCCESS(status));
    std::vector<UChar32> scalars(static_cast<std::size_t>(out.countChar32()));
    out.toUTF32(scalars.data(), static_cast<int32_t>(scalars.size()), status);
    return std::u32string(scalars.begin(), scalars.end());
}

void check_table(WpVersion version) {
    const SaveTarget target = version == WpVersion::Wp51 ? SaveTarget::Wp51 : SaveTarget::Wp60;
    auto file = save_as_format(every_pair(), blank_ru51_file(), target, SavePolicy::UnicodeAndOriginals);
    ASSERT_TRUE(file) << file.error().message();
    const auto read = read_pairs(test::wpd2text_of(wp_file_bytes(*file)));
    ASSERT_EQ(read.size(), 11u * 256u);
    std::map<std::pair<int, int>, const test::KeptPair*> kept;
    for (const auto& k : test::kept_pairs(version)) kept[{k.set, k.number}] = &k;
    for (const auto& [pair, reader] : read) {
        const auto set = static_cast<std::uint8_t>(pair.first);
        const auto number = static_cast<std::uint8_t>(pair.second);
        const auto table = version == WpVersion::Wp51 ? wp_char_to_unicode(set, number) : wp6_char_to_unicode(set, number);
        const std::string where = fmt::format("set {} number {}", pair.first, pair.second);
        if (auto k = kept.find(pair); k != kept.end()) {
            // The list says what the reader gives, and the table differs.
            if (k->second->reader == 0) {
                EXPECT_GT(reader.size(), 1u) << where;
                EXPECT_GT(composed(reader).size(), 1u) << where << ": Unicode has the precomposed letter";
                EXPECT_EQ(table, std::nullopt) << where;
            } else {
                EXPECT_EQ(reader, std::u32string(1, k->second->reader)) << where;
                EXPECT_NE(table, k->second->reader) << where;
            }
            continue;
        }
        if (table) {
            EXPECT_EQ(reader.size() > 1 ? composed(reader) : reader, std::u32string(1, *table)) << where;
        } else {
            EXPECT_EQ(reader, U" ") << where << " reads as a character the table lacks";
        }
    }
}

TEST(CharsetReader, Wp51TableAgreesWithTheReader) { check_table(WpVersion::Wp51); }

// WP 6.0's one-byte characters 0x01 to 0x20 (WordPerfect writes "ë" as
// 0x0E), in a word, one per line: the program and the reader read the same
// letter, and nothing else of the line changes.
TEST(CharsetReader, Wp60OneByteLettersAgreeWithTheReader) {
    Bytes area = test::wp6_prologue();
    for (unsigned byte = 0x01; byte <= 0x20; ++byte) {
        const std::string label = fmt::format("{}:a", byte);
        area.insert(area.end(), label.begin(), label.end());
        area.insert(area.end(), {static_cast<std::uint8_t>(byte), 'b', ':', 0xCC});
    }
    const WpFile file = test::wp6_parsed(test::wp6_default_packets(), area);
    const auto read = read_wp6_document(file);
    ASSERT_TRUE(read) << read.error().message();
    const std::string ours = elements_plain_text(read->elements);
    const std::string reader = test::wpd2text_of(wp_file_bytes(file));
    for (unsigned byte = 0x01; byte <= 0x20; ++byte) {
        const auto letter = wp6_single_byte_character(static_cast<std::uint8_t>(byte));
        ASSERT_TRUE(letter) << byte;
        const std::string line = fmt::format("{}:a{}b:\n", byte, utf8_of(*letter));
        EXPECT_NE(reader.find(line), std::string::npos) << byte << "\n" << reader;
        EXPECT_NE(ours.find(line), std::string::npos) << byte << "\n" << ours;
    }
}

TEST(CharsetReader, Wp60TableAgreesWithTheReader) { check_table(WpVersion::Wp60); }

// The pairs that read differently in the two versions get each version's
// scalar, and a character typed as one gets the pair of its version.
TEST(CharsetReader, Wp60NumbersItsSetsItsOwnWay) {
    EXPECT_EQ(wp_char_to_unicode(2, 0), U'\u0323');
    EXPECT_EQ(wp6_char_to_unicode(2, 0), U'\u02B9');
    EXPECT_EQ(wp_char_to_unicode(5, 0), U'\u2665');
    EXPECT_EQ(wp6_char_to_unicode(5, 0), U'\u2661');
    EXPECT_EQ(wp_char_to_unicode(11, 0), U'\u3041');
    EXPECT_EQ(wp6_char_to_unicode(11, 0), U'\uFF61');
    EXPECT_EQ(wp6_char_to_unicode(1, 41), U'\u00E9');
    EXPECT_EQ(unicode_to_wp6_char(U'\u00E9'), (WpChar{1, 41}));
    const auto heart = unicode_to_wp6_char(U'\u2665');
    ASSERT_TRUE(heart);
    EXPECT_EQ(wp6_char_to_unicode(heart->set, heart->number), U'\u2665');
    EXPECT_NE(*heart, (WpChar{5, 0}));
}

}  // namespace
}  // namespace vt
