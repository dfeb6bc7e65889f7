/*
 * Converts bytes to base64 text and back, with one alphabet string as the source for both
 * directions. The encoder indexes it directly, while the decoder uses a reverse table built from
 * it at compile time. Both work on groups of three bytes and four characters, and only the last
 * group may be padded.
 */
#include "terminal/objects/base64.hpp"

#include <array>

namespace vt {

static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static constexpr std::uint8_t kNotBase64 = 0xFF;

static constexpr std::array<std::uint8_t, 256> kValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(kNotBase64);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        // The cast matters because plain char may be signed and would then give a negative index.
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    }
    return values;
}();

std::string base64_encode(ByteView bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        // The group has 24 bits, so this shift leaves 6 and needs no mask. "Man" is 0x4D616E,
        // which gives the indexes 19, 22, 5 and 46, or "TWFu".
        out.push_back(kAlphabet[group >> 18]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(kAlphabet[(group >> 6) & 63]);
        out.push_back(kAlphabet[group & 63]);
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        // The missing bytes count as zero bits: "M" alone becomes "TQ==", and two bytes end in a
        // single "=".
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (left == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
        out.push_back(kAlphabet[group >> 18]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(left == 2 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string base64_encode(std::string_view bytes) {
    return base64_encode(ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<Bytes> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::uint8_t v1 = kValues[static_cast<unsigned char>(text[i])];
        const std::uint8_t v2 = kValues[static_cast<unsigned char>(text[i + 1])];
        const bool pad3 = text[i + 2] == '=';
        const bool pad4 = text[i + 3] == '=';
        // A pad is read as 0 so that it passes the table check below. An "=" in the first two
        // places is not excused and fails there.
        const std::uint8_t v3 = pad3 ? 0 : kValues[static_cast<unsigned char>(text[i + 2])];
        const std::uint8_t v4 = pad4 ? 0 : kValues[static_cast<unsigned char>(text[i + 3])];
        if (v1 == kNotBase64 || v2 == kNotBase64 || v3 == kNotBase64 || v4 == kNotBase64) return std::nullopt;
        if ((pad3 || pad4) && !last) return std::nullopt;
        // Refuses a group such as "TQ=x", where a letter follows the pad.
        if (pad3 && !pad4) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>((v1 << 2) | (v2 >> 4)));
        if (!pad3) out.push_back(static_cast<std::uint8_t>(((v2 & 15) << 4) | (v3 >> 2)));
        if (!pad4) out.push_back(static_cast<std::uint8_t>(((v3 & 3) << 6) | v4));
    }
    return out;
}

}  // namespace vt
