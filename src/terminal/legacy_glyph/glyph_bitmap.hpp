// The bitmaps users draw for WP characters that have no Unicode form: plain
// PBM text ("P1", width, height, then one "0" or "1" token a pixel), read
// strictly.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"

namespace vt {

inline constexpr std::uint32_t kGlyphBitmapMaxSide = 256;

struct GlyphBitmap {
    std::uint32_t width = 0;   // 1 to 256
    std::uint32_t height = 0;  // 1 to 256
    Bytes pixels;              // width * height, 1 for ink, rows top to bottom
    friend bool operator==(const GlyphBitmap&, const GlyphBitmap&) = default;
};

// The tokens of PBM text in order: each line (cut at line feeds) loses
// everything from its first "#", and the rest is split at white space.
std::vector<std::string_view> pbm_tokens(std::string_view text);

// The bitmap of PBM text: exactly "P1", the width and height (decimal, 1 to
// 256), then exactly width * height tokens each "0" or "1", and nothing
// after them. None for anything else; "0110" is one token and refused.
std::optional<GlyphBitmap> parse_pbm(std::string_view text);

// The bitmap of a glyph file's bytes: UTF-8 text holding a PBM.
std::optional<GlyphBitmap> glyph_bitmap_from_bytes(ByteView bytes);

}  // namespace vt
