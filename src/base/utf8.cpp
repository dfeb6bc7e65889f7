#include "base/utf8.hpp"

namespace vt {

std::optional<DecodedScalar> decode_utf8_at(std::string_view text, std::size_t i) {
    const auto n = text.size();
    if (i >= n) return std::nullopt;
    auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    std::uint8_t c = b(i);
    if (c < 0x80) return DecodedScalar{c, 1};
    std::size_t len;
    char32_t cp;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return std::nullopt;
    }
    if (n - i < len) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
        std::uint8_t cc = b(i + k);
        std::uint8_t l = (k == 1) ? lo : 0x80, h = (k == 1) ? hi : 0xBF;
        if (cc < l || cc > h) return std::nullopt;
        cp = (cp << 6) | (cc & 0x3F);
    }
    return DecodedScalar{cp, len};
}

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<std::uint8_t>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        auto d = decode_utf8_at(text, i);
        if (!d) return false;
        i += d->length;
    }
    return true;
}

void append_utf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string utf8_of(char32_t scalar) {
    std::string s;
    append_utf8(s, scalar);
    return s;
}

std::optional<std::u32string> utf8_to_scalars(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto d = decode_utf8_at(text, i);
        if (!d) return std::nullopt;
        out.push_back(d->scalar);
        i += d->length;
    }
    return out;
}

std::string scalars_to_utf8(std::u32string_view scalars) {
    std::string out;
    for (char32_t c : scalars) append_utf8(out, c);
    return out;
}

std::string utf8_lossy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const auto n = text.size();
    while (i < n) {
        auto d = decode_utf8_at(text, i);
        if (d) {
            out.append(text.substr(i, d->length));
            i += d->length;
            continue;
        }
        // Skip the maximal prefix of a valid sequence, at least one byte.
        std::uint8_t c = static_cast<std::uint8_t>(text[i]);
        std::size_t len = 1;
        std::size_t need = 0;
        std::uint8_t lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            need = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            need = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        }
        for (std::size_t k = 1; k < need && i + k < n; ++k) {
            std::uint8_t cc = static_cast<std::uint8_t>(text[i + k]);
            std::uint8_t l = (k == 1) ? lo : 0x80, h = (k == 1) ? hi : 0xBF;
            if (cc < l || cc > h) break;
            len = k + 1;
        }
        out.append("\xEF\xBF\xBD");
        i += len;
    }
    return out;
}

std::size_t utf8_scalar_count(std::string_view text) {
    std::size_t count = 0;
    for (char ch : text)
        if ((static_cast<std::uint8_t>(ch) & 0xC0) != 0x80) ++count;
    return count;
}

std::string_view trim_leading_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        auto d = decode_utf8_at(text, begin);
        if (!d || !is_white_space(d->scalar)) break;
        begin += d->length;
    }
    return text.substr(begin);
}

std::string_view trim_white_space(std::string_view text) {
    text = trim_leading_white_space(text);
    std::size_t end = 0;
    std::size_t content_end = 0;
    while (end < text.size()) {
        auto d = decode_utf8_at(text, end);
        end += d ? d->length : 1;
        if (!d || !is_white_space(d->scalar)) content_end = end;
    }
    return text.substr(0, content_end);
}

std::u32string_view trim_white_space(std::u32string_view text) {
    std::size_t start = 0;
    while (start < text.size() && is_white_space(text[start])) ++start;
    std::size_t end = text.size();
    while (end > start && is_white_space(text[end - 1])) --end;
    return text.substr(start, end - start);
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    std::size_t cut = max_bytes;
    // Back off over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<std::uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

}  // namespace vt
