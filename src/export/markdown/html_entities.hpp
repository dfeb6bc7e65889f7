// Character references as CommonMark reads them: "&name;" for the HTML
// named references, "&#digits;" (1 to 7 digits) and "&#xhex;" (1 to 6 hex
// digits). A numeric reference to U+0000, a surrogate or a number past
// U+10FFFF stands for U+FFFD.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

struct HtmlEntity {
    std::string_view name;  // without "&" and ";"
    std::string_view text;  // UTF-8; some names stand for two characters
};

extern const std::array<HtmlEntity, 2125> kHtmlEntities;

// The text a named reference stands for; none for a name HTML does not
// define.
std::optional<std::string_view> html_entity_text(std::string_view name);

// The reference at the start of `text`: its length and the UTF-8 text it
// stands for; none when the text does not start with one.
struct CharacterReference {
    std::size_t length = 0;
    std::string text;
};
std::optional<CharacterReference> character_reference(std::string_view text);

// The length of a named reference at the start of `text` ("&amp;" gives 5),
// or 0: what a reader would take for one where a document has an "&".
std::size_t named_reference_length(std::string_view text);

}  // namespace vt
