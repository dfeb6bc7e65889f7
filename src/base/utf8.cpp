/*
 * Walks byte strings one UTF-8 sequence at a time and converts between bytes and scalars.
 * utf8_sequence_at holds the validity rules; the validators, the decoder and the lossy conversion
 * call it at an offset and step on by the length it reports, so they agree on what is valid.
 * Encoding goes through append_utf8, and the trimming of byte strings through decode_utf8_at. The
 * scalar count and the prefix cut look only at the continuation bits and so rely on valid input.
 * No state is kept between calls.
 */
#include "base/utf8.hpp"

namespace vt {

// The offset must be below text.size(), since the lead byte is read unchecked. A byte that leads
// nothing leaves needed at 0, so the loop is skipped and the result is {0, 1}: a caller can still
// step past it.
Utf8Sequence utf8_sequence_at(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80) return {1, 1};
    // The length a lead byte announces and the range its first continuation
    // byte must lie in, which rules out overlong forms, surrogates and values
    // past U+10FFFF.
    std::size_t needed = 0;
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    }
    std::size_t valid = 1;
    while (valid < needed && i + valid < text.size()) {
        const std::uint8_t c = byte(i + valid);
        // Only the first continuation byte has the narrowed range. For ED A0 80, a surrogate, A0
        // is above the hi of 9F, so the result is needed 3, valid 1.
        if (c < (valid == 1 ? lo : 0x80) || c > (valid == 1 ? hi : 0xBF)) break;
        ++valid;
    }
    return {needed, valid};
}

std::optional<DecodedScalar> decode_utf8_at(std::string_view text, std::size_t i) {
    if (i >= text.size()) return std::nullopt;
    const Utf8Sequence sequence = utf8_sequence_at(text, i);
    if (!sequence.complete()) return std::nullopt;
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (sequence.needed == 1) return DecodedScalar{lead, 1};
    // The lead byte keeps 7 - length bits of the scalar, each continuation 6.
    char32_t scalar = lead & (0x7Fu >> sequence.needed);
    for (std::size_t k = 1; k < sequence.needed; ++k) {
        // For E2 82 AC the lead leaves 0x2, the second byte makes it 0x82 and the third 0x20AC,
        // which is U+20AC.
        scalar = (scalar << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3Fu);
    }
    return DecodedScalar{scalar, sequence.needed};
}

std::optional<Utf8Error> first_utf8_error(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Sequence sequence = utf8_sequence_at(text, i);
        if (!sequence.complete()) {
            // Reaching the end of the text with a known length means that more bytes could still
            // complete the sequence. E2 82 at the end is incomplete; E2 82 41 is invalid with
            // length 2.
            if (sequence.needed > 0 && i + sequence.valid == text.size()) return Utf8Error::incomplete(i);
            return Utf8Error::invalid(sequence.valid, i);
        }
        i += sequence.needed;
    }
    return std::nullopt;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Sequence sequence = utf8_sequence_at(text, i);
        if (!sequence.complete()) return false;
        i += sequence.needed;
    }
    return true;
}

void append_utf8(std::string& out, char32_t c) {
    // Done before the length is chosen, so the branches below see only values that can be encoded.
    // U+00E9, for example, takes two bytes, C3 A9.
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
    while (i < text.size()) {
        const Utf8Sequence sequence = utf8_sequence_at(text, i);
        if (sequence.complete()) {
            out.append(text.substr(i, sequence.needed));
            i += sequence.needed;
        } else {
            // The longest start of a valid sequence, at least one byte, is
            // one replacement character.
            out.append("\xEF\xBF\xBD");
            i += sequence.valid;
        }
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
    // Sequences are decoded forwards only, so the end is found by remembering where the last
    // content stopped: for "a b " the scan reaches 4 and content_end stays at 3.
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
    // text[cut] is in range because the text is longer than max_bytes here. With C3 A9 and a limit
    // of 1, byte 1 is a continuation, so cut falls to 0 and the result is empty.
    std::size_t cut = max_bytes;
    // Back off over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<std::uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

}  // namespace vt
