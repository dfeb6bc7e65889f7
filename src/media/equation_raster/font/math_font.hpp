// The built-in Latin Modern Math face that draws every equation: parsed once
// per process on first use and then only read, from any thread. Characters
// are looked up in its character map directly, advances in its horizontal
// metrics; outlines come from the shaper's immutable font.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/bytes.hpp"

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace vt {

struct MathFont {
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;  // at units-per-em scale: outlines in font units
    std::uint16_t units_per_em = 0;
    std::uint32_t glyph_count = 0;
    ByteView cmap;  // the tables' bytes, inside the program's data
    ByteView hhea;
    ByteView hmtx;
    std::array<hb_blob_t*, 4> table_blobs = {};  // hold the views above
};

// The parsed face. The first call parses it (other threads wait); a font that
// does not parse stops the program with "bundled Latin Modern Math font is
// valid". The face lives until the process ends.
const MathFont& math_font();

// The glyph the face's Unicode character map gives a character, none when no
// Unicode subtable maps it.
std::optional<std::uint16_t> math_glyph_index(char32_t c);

// A glyph's advance from horizontal metrics: a glyph below the number of long
// metrics takes its own entry, a higher one the last entry's advance. None
// without metrics or for a glyph id not below the glyph count.
std::optional<std::uint16_t> horizontal_advance(ByteView hhea, ByteView hmtx, std::uint32_t glyph_count,
                                                std::uint16_t glyph);

}  // namespace vt
