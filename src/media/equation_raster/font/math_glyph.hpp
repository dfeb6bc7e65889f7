// Glyphs of the math font as the equation layout and scenes use them: a
// character and a style become a glyph (through the mathematical alphabets,
// then the plain character, then glyph 0), whose record holds its outline,
// advance and bounds in font units; and the integer box a character takes in
// layout units.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "media/equation_raster/font/layout_style.hpp"
#include "media/equation_raster/path/vector_path.hpp"

namespace vt {

struct MathGlyph {
    // The outline in font units, y up, as the font gives it; the hollow box
    // for a missing character whose glyph 0 has no outline; none for a glyph
    // without ink.
    std::optional<Path> path;
    float advance = 0;
    float x_min = 0;  // the outline's bounds; 0, 0, advance, 0 without a path
    float y_min = 0;
    float x_max = 0;
    float y_max = 0;
    // Neither the styled nor the plain character has a glyph.
    bool missing = false;
};

using SharedMathGlyph = std::shared_ptr<const MathGlyph>;

// The character of the mathematical alphabets that draws c in a style:
// letters bold, italic or both (italic h is U+210E), digits bold; any other
// character, and letters and digits in no style that changes them, as is.
char32_t styled_math_character(char32_t c, bool bold, bool italic);

// The glyph that draws a character in a style, and whether it is missing (the
// styled character, then the plain one, then glyph 0).
struct MathGlyphChoice {
    std::uint16_t glyph = 0;
    bool missing = false;
};
MathGlyphChoice choose_math_glyph(char32_t c, const LayoutStyle& style);

// Builds the record of a glyph: its outline (or the hollow box for a missing
// character without one), its advance and its bounds.
MathGlyph build_math_glyph(std::uint16_t glyph, bool missing);

// The shared record of a character in a style (only bold and italic are
// read), from the process-wide glyph cache. Never fails: a character without
// a glyph gives glyph 0's record with missing set.
SharedMathGlyph math_glyph_outline(char32_t c, const LayoutStyle& style);

// A character's box in layout units: at least 1 by 1, containing the pen
// origin and the whole advance; the baseline lies ascent below the top.
struct GlyphBox {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    friend bool operator==(const GlyphBox&, const GlyphBox&) = default;
};

// The box of a record at a size (layout units per em) for a font of the
// given units per em.
GlyphBox glyph_box_of(const MathGlyph& glyph, std::int32_t size, std::uint16_t units_per_em);

GlyphBox math_glyph_box(char32_t c, const LayoutStyle& style);

}  // namespace vt
