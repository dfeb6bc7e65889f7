#include "media/equation/latexhex.hpp"

#include "base/utf8.hpp"

namespace vt {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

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
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hex_value(digits[i]);
        const int low = hex_value(digits[i + 1]);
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
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(kLatexhexPrefix);
    out.reserve(kLatexhexPrefix.size() + latex.size() * 2);
    for (const char c : latex) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0F]);
    }
    return out;
}

}  // namespace vt
