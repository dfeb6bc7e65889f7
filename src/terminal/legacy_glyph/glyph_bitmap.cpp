/*
 * Turns PBM text into a GlyphBitmap in two passes. The text is first cut into tokens that are
 * views into the caller's buffer, so the buffer must outlive them; then the header is checked, the
 * token count is compared with the size it promises, and the pixels are copied. Any mismatch gives
 * none, not a partial bitmap.
 */
#include "terminal/legacy_glyph/glyph_bitmap.hpp"

#include "base/decimal.hpp"
#include "base/utf8.hpp"

namespace vt {

namespace {

// Splits one line (comment already cut off) at White_Space characters;
// bytes that do not decode count as part of a token.
void split_line(std::string_view line, std::vector<std::string_view>& tokens) {
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const auto decoded = decode_utf8_at(line, i);
        // A byte that does not decode counts as length 1, so the loop moves forward on broken
        // input too.
        const std::size_t length = decoded ? decoded->length : 1;
        if (decoded && is_white_space(decoded->scalar)) {
            if (i > start) tokens.push_back(line.substr(start, i - start));
            // Starting after the separator makes i equal start at a second space in a row, so no
            // empty token is stored.
            start = i + length;
        }
        i += length;
    }
    if (line.size() > start) tokens.push_back(line.substr(start));
}

// Limiting each side also limits width times height to 65,536 pixels, which bounds the allocation
// in parse_pbm.
std::optional<std::uint32_t> side(std::string_view token) {
    const auto value = parse_unsigned_decimal<std::uint32_t>(token);
    if (!value || *value < 1 || *value > kGlyphBitmapMaxSide) return std::nullopt;
    return value;
}

}  // namespace

std::vector<std::string_view> pbm_tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        line = line.substr(0, line.find('#'));
        split_line(line, tokens);
        start = end + 1;
    }
    return tokens;
}

std::optional<GlyphBitmap> parse_pbm(std::string_view text) {
    const std::vector<std::string_view> tokens = pbm_tokens(text);
    if (tokens.size() < 3 || tokens[0] != "P1") return std::nullopt;
    const auto width = side(tokens[1]);
    const auto height = side(tokens[2]);
    if (!width || !height) return std::nullopt;
    const std::size_t count = std::size_t{*width} * *height;
    // The subtraction cannot wrap, as three tokens were required above. A 2 by 2 bitmap needs
    // exactly 7 tokens.
    if (tokens.size() - 3 != count) return std::nullopt;
    GlyphBitmap bitmap{*width, *height, Bytes(count)};
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view pixel = tokens[3 + i];
        if (pixel != "0" && pixel != "1") return std::nullopt;
        bitmap.pixels[i] = pixel == "1" ? 1 : 0;
    }
    return bitmap;
}

std::optional<GlyphBitmap> glyph_bitmap_from_bytes(ByteView bytes) {
    if (!is_valid_utf8(bytes)) return std::nullopt;
    return parse_pbm(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace vt
