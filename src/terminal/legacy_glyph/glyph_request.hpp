// What the glyph drawing asks for: one WP character drawn over a block of
// cells in given colours, perhaps sized. Every field takes part in equality
// and hashing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "media/graphic/rgb.hpp"
#include "terminal/text_sizing/text_scale.hpp"

namespace vt {

struct GlyphRequest {
    std::uint16_t cell_width = 0;  // pixels
    std::uint16_t cell_height = 0;
    std::uint16_t columns = 0;  // cells the image covers
    std::uint16_t rows = 0;
    std::uint8_t charset = 0;  // the WP character set and the number within it
    std::uint8_t character = 0;
    Rgb foreground;
    Rgb background;
    std::optional<TextScale> scale;  // present when the character is drawn sized
    friend bool operator==(const GlyphRequest&, const GlyphRequest&) = default;
};

struct GlyphRequestHash {
    std::size_t operator()(const GlyphRequest& request) const;
};

}  // namespace vt
