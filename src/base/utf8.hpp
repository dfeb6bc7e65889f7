// UTF-8 helpers: validation, decoding to scalars, encoding, lossy conversion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/utf8_error.hpp"

namespace vt {

bool is_valid_utf8(std::string_view text);
inline bool is_valid_utf8(ByteView bytes) {
    return is_valid_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Appends the UTF-8 form of a Unicode scalar (surrogates and values above
// U+10FFFF become U+FFFD).
void append_utf8(std::string& out, char32_t scalar);
std::string utf8_of(char32_t scalar);

// Scalars of valid UTF-8; none when the text is not valid UTF-8.
std::optional<std::u32string> utf8_to_scalars(std::string_view text);
std::string scalars_to_utf8(std::u32string_view scalars);

// The sequence that starts at an offset inside the text: the length its lead
// byte announces (0 for a byte that cannot lead one) and how many of its
// bytes are present and valid, at least one. It is a whole scalar when the
// two agree.
struct Utf8Sequence {
    std::size_t needed;
    std::size_t valid;
    bool complete() const { return needed > 0 && valid == needed; }
};
Utf8Sequence utf8_sequence_at(std::string_view text, std::size_t offset);

// The first place where the text stops being UTF-8, none for valid text.
std::optional<Utf8Error> first_utf8_error(std::string_view text);
inline std::optional<Utf8Error> first_utf8_error(ByteView bytes) {
    return first_utf8_error(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Decodes one scalar at offset; gives the scalar and its length, or none for
// an invalid sequence there.
struct DecodedScalar {
    char32_t scalar;
    std::size_t length;
};
std::optional<DecodedScalar> decode_utf8_at(std::string_view text, std::size_t offset);

// Every invalid sequence replaced by U+FFFD, maximal subparts as the usual
// lossy conversion does.
std::string utf8_lossy(std::string_view bytes);

// Number of scalars in valid UTF-8.
std::size_t utf8_scalar_count(std::string_view text);

// The longest start of valid UTF-8 text that is at most max_bytes long and
// does not cut a character.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// The control characters: C0 (below U+0020), DEL and C1 (U+007F to U+009F).
constexpr bool is_control_char(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The characters of the Unicode White_Space property.
constexpr bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The text without White_Space characters at either end; bytes that are not
// valid UTF-8 count as content.
std::string_view trim_white_space(std::string_view text);
// The text without White_Space characters at its start.
std::string_view trim_leading_white_space(std::string_view text);
std::u32string_view trim_white_space(std::u32string_view text);

}  // namespace vt
