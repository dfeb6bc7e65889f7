/*
 * Converts between LaTeX and its prefixed hexadecimal form. Decoding is all or nothing: any
 * deviation gives nothing, never a partial text.
 */
#include "media/equation/latexhex.hpp"

#include "base/ascii.hpp"
#include "base/bytes.hpp"
#include "base/utf8.hpp"

namespace vt {

std::optional<std::string> decode_latexhex(std::string_view source) {
    if (!source.starts_with(kLatexhexPrefix)) {
        return std::nullopt;
    }
    const std::string_view digits = source.substr(kLatexhexPrefix.size());
    if (digits.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string text;
    text.reserve(digits.size() / 2);
    // The even length checked above keeps digits[i + 1] in range. The pair "5c" gives 5 * 16 + 12
    // = 92, a backslash.
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = ascii_hex_value(digits[i]);
        const int low = ascii_hex_value(digits[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        text.push_back(static_cast<char>(high * 16 + low));
    }
    if (!is_valid_utf8(text)) {
        return std::nullopt;
    }
    return text;
}

std::string encode_latexhex(std::string_view latex) {
    return std::string(kLatexhexPrefix) + hex_lower(byte_view(latex));
}

}  // namespace vt
