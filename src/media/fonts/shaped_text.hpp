// A run of text shaped with one face: the shaper's glyphs in visual order
// with their advances and offsets in font units, and the cluster of each as
// a byte offset into the run's UTF-8 text. Immutable and shared: a cached run
// is handed to every caller without copying.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vt {

struct ShapedGlyph {
    std::uint16_t glyph_id = 0;  // the shaper's glyph index, truncated to 16 bits
    std::uint32_t cluster = 0;   // byte offset of the first character of the glyph's cluster
    std::int32_t x_advance = 0;
    std::int32_t x_offset = 0;
    std::int32_t y_offset = 0;  // positive upwards

    friend bool operator==(const ShapedGlyph&, const ShapedGlyph&) = default;
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    std::int64_t advance = 0;  // the sum of the glyphs' x advances
    bool has_missing = false;  // some glyph is glyph 0: the face lacks a character
};

using SharedShapedText = std::shared_ptr<const ShapedText>;

}  // namespace vt
