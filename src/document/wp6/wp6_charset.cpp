#include "document/wp6/wp6_charset.hpp"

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

}  // namespace

std::optional<char32_t> wp6_char_to_unicode(std::uint8_t set, std::uint8_t number) {
    if (set <= 1) return wp_char_to_unicode(set, number);
    const auto row = wp6_charset_row(set);
    if (number >= row.size() || row[number] == 0) return std::nullopt;
    return row[number];
}

std::optional<WpChar> unicode_to_wp6_char(char32_t scalar) {
    if (auto wp = unicode_to_wp_char(scalar); wp && wp->set == 1) return wp;
    return reverse_index().find(scalar);
}

}  // namespace vt
