/*
 * Maps WP 6.0 characters to Unicode and back. Sets 0 and 1 go through the WP 5.1 mapping, the
 * higher sets through rows of their own, and the way back uses an index built from those rows on
 * first use.
 */
#include "document/wp6/wp6_charset.hpp"

#include <array>

#include "document/wp5/unicode/wp_char_index.hpp"
#include "document/wp5/unicode/wp_charset.hpp"
#include "document/wp5/unicode/wp_charset_rows.hpp"

namespace vt {
namespace {

// Sets 3 to 11, then 2: set 2's marks stand for characters that the other
// sets hold as they print.
const WpCharIndex& reverse_index() {
    static const WpCharIndex index({3, 4, 5, 6, 7, 8, 9, 10, 11, 2}, wp6_charset_row);
    return index;
}

// Bytes 0x01 to 0x20, in order.
constexpr std::array<char32_t, 32> kSingleByteCharacters = {
    U'å', U'Å', U'æ', U'Æ', U'ä', U'Ä', U'á', U'à', U'â', U'ã', U'Ã', U'ç', U'Ç', U'ë', U'é', U'É',
    U'è', U'ê', U'í', U'ñ', U'Ñ', U'ø', U'Ø', U'õ', U'Õ', U'ö', U'Ö', U'ü', U'Ü', U'ú', U'ù', U'ß',
};

}  // namespace

std::optional<char32_t> wp6_single_byte_character(std::uint8_t byte) {
    if (byte == 0 || byte > kSingleByteCharacters.size()) return std::nullopt;
    // Byte 0x0E takes index 13, "ë".
    return kSingleByteCharacters[byte - 1];
}

std::optional<char32_t> wp6_char_to_unicode(std::uint8_t set, std::uint8_t number) {
    if (set <= 1) return wp_char_to_unicode(set, number);
    const auto row = wp6_charset_row(set);
    // A zero in a row marks a number without a character.
    if (number >= row.size() || row[number] == 0) return std::nullopt;
    return row[number];
}

std::optional<WpChar> unicode_to_wp6_char(char32_t scalar) {
    // A WP 5.1 result counts only in set 1, since its higher set numbers mean other characters
    // here.
    if (auto wp = unicode_to_wp_char(scalar); wp && wp->set == 1) return wp;
    return reverse_index().find(scalar);
}

}  // namespace vt
