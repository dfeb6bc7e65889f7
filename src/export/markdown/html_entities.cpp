/*
 * Recognises a character reference at the start of a text and decodes it to UTF-8.
 * character_reference sends "&#" to the numeric parser and anything else to the name scan, which
 * checks the spelling before searching the entity table. A reference must end in its semicolon,
 * and the length returned covers it, so a caller can skip that many bytes.
 */
#include "export/markdown/html_entities.hpp"

#include <algorithm>
#include <cstdint>

#include "base/utf8.hpp"

namespace vt {

namespace {

constexpr bool is_ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The longest name HTML defines is 31 characters.
constexpr std::size_t kLongestName = 32;

// "&#digits;" or "&#xhex;" at the start of the text.
std::optional<CharacterReference> numeric_reference(std::string_view text) {
    // Starts past "&#", which the caller has already checked.
    std::size_t at = 2;
    const bool hex = text.size() > at && (text[at] == 'x' || text[at] == 'X');
    if (hex) ++at;
    // The limits also keep `value` from overflowing: at most 9999999 or 0xFFFFFF fits 32 bits. A
    // digit past the limit stands where the semicolon is expected, so the whole reference is
    // refused.
    const std::size_t most = hex ? 6 : 7;
    const std::size_t digits_from = at;
    std::uint32_t value = 0;
    while (at < text.size() && at - digits_from < most) {
        const char c = text[at];
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            break;
        }
        value = value * (hex ? 16u : 10u) + digit;
        ++at;
    }
    if (at == digits_from || at >= text.size() || text[at] != ';') return std::nullopt;
    // A number that is no character is still a reference and takes up its source: "&#0;" gives
    // length 4 and U+FFFD.
    const bool valid = value != 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    CharacterReference reference{at + 1, {}};
    append_utf8(reference.text, valid ? static_cast<char32_t>(value) : U'\uFFFD');
    return reference;
}

}  // namespace

std::optional<std::string_view> html_entity_text(std::string_view name) {
    // The search needs the table sorted by name in byte order; an entry out of place could be
    // missed. Case matters in the comparison.
    const auto found = std::lower_bound(kHtmlEntities.begin(), kHtmlEntities.end(), name,
                                        [](const HtmlEntity& entity, std::string_view n) { return entity.name < n; });
    if (found == kHtmlEntities.end() || found->name != name) return std::nullopt;
    return found->text;
}

std::size_t named_reference_length(std::string_view text) {
    if (text.size() < 3 || text[0] != '&') return 0;
    std::size_t at = 1;
    while (at < text.size() && at <= kLongestName && is_ascii_alnum(text[at])) ++at;
    // For "&amp;" the scan stops at 4, the semicolon, so the name is the 3 bytes from 1 and the
    // length is 5.
    if (at == 1 || at >= text.size() || text[at] != ';') return 0;
    return html_entity_text(text.substr(1, at - 1)) ? at + 1 : 0;
}

std::optional<CharacterReference> character_reference(std::string_view text) {
    if (text.size() < 3 || text[0] != '&') return std::nullopt;
    if (text[1] == '#') return numeric_reference(text);
    const std::size_t length = named_reference_length(text);
    if (length == 0) return std::nullopt;
    // The lookup cannot fail here, as a length other than 0 means the same name was just found;
    // `length - 2` drops the "&" and ";".
    return CharacterReference{length, std::string(*html_entity_text(text.substr(1, length - 2)))};
}

}  // namespace vt
