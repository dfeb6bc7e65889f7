/*
 * Turns a character and a style into a shared glyph record and into its box in layout units. The
 * style picks a mathematical letter, the font's character map gives its glyph, and the cache
 * returns the record or has it built from the outline and advance. Records stay in font units and
 * do not depend on the size; only the box is scaled.
 */
#include "media/equation_raster/font/math_glyph.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "media/equation_raster/float_math.hpp"
#include "media/equation_raster/font/glyph_cache.hpp"
#include "media/equation_raster/font/math_font.hpp"
#include "media/equation_raster/font/outline_path_sink.hpp"
#include "media/equation_raster/path/path_stroke.hpp"

namespace vt {

char32_t styled_math_character(char32_t c, bool bold, bool italic) {
    if (c >= U'A' && c <= U'Z') {
        const char32_t i = c - U'A';
        // The styled alphabets run in letter order, so an offset is enough: bold C is U+1D400 + 2
        // = U+1D402.
        if (bold && italic) return U'\U0001D468' + i;
        if (bold) return U'\U0001D400' + i;
        if (italic) return U'\U0001D434' + i;
        return c;
    }
    if (c >= U'a' && c <= U'z') {
        const char32_t i = c - U'a';
        if (bold && italic) return U'\U0001D482' + i;
        if (bold) return U'\U0001D41A' + i;
        // Italic h has no place in the run: U+1D455 is reserved, and Unicode has the letter at
        // U+210E.
        if (italic) return c == U'h' ? U'\u210E' : U'\U0001D44E' + i;
        return c;
    }
    if (c >= U'0' && c <= U'9' && bold) return U'\U0001D7CE' + (c - U'0');
    return c;
}

MathGlyphChoice choose_math_glyph(char32_t c, const LayoutStyle& style) {
    // A styled letter the font lacks falls back to the plain character before it counts as
    // missing.
    if (const auto glyph = math_glyph_index(styled_math_character(c, style.bold, style.italic))) return {*glyph, false};
    if (const auto glyph = math_glyph_index(c)) return {*glyph, false};
    return {0, true};
}

MathGlyph build_math_glyph(std::uint16_t glyph, bool missing) {
    const MathFont& font = math_font();
    OutlinePathSink sink;
    draw_glyph_outline(font.font, glyph, sink);
    MathGlyph record;
    record.missing = missing;
    // If glyph 0 has an outline of its own, that is kept; the box below is used only without one.
    record.path = std::move(sink).finish();
    // The stand-in for a character the font lacks: a hollow box stroked 40
    // units wide around 50..550 by 0..700.
    if (!record.path && missing) record.path = stroke_rectangle(50, 0, 550, 700, 40);
    record.advance = horizontal_advance(font.hhea, font.hmtx, font.glyph_count, glyph).value_or(font.units_per_em);
    if (record.path) {
        const PathBounds& b = record.path->bounds();
        record.x_min = b.x_min;
        record.y_min = b.y_min;
        record.x_max = b.x_max;
        record.y_max = b.y_max;
    } else {
        // A glyph without ink, such as a space, still spans its advance.
        record.x_max = record.advance;
    }
    return record;
}

SharedMathGlyph math_glyph_outline(char32_t c, const LayoutStyle& style) {
    const MathGlyphChoice choice = choose_math_glyph(c, style);
    // Glyph 0 is never the result of a successful lookup, so the glyph id alone separates missing
    // characters from found ones in the cache.
    return math_glyph_cache().get(choice.glyph, choice.missing, build_math_glyph);
}

GlyphBox glyph_box_of(const MathGlyph& glyph, std::int32_t size, std::uint16_t units_per_em) {
    const float k = static_cast<float>(size) / static_cast<float>(units_per_em);
    // fmin and fmax let a NaN operand lose to the other one.
    const float left = std::fmin(glyph.x_min, 0.0f);
    const float right = std::fmax(glyph.advance, glyph.x_max);
    const float top = std::fmax(glyph.y_max, 0.0f);
    const float bottom = std::fmin(glyph.y_min, 0.0f);
    // Ascent and descent are rounded up separately, keeping the baseline on a whole unit. At size
    // 128 and 1000 units per em, a top of 700 gives 90, a bottom of -200 gives 26, and the height
    // is 116.
    const std::int64_t ascent = saturating_i32(std::ceil(k * top));
    const std::int64_t descent = saturating_i32(std::ceil(-k * bottom));
    GlyphBox box;
    box.ascent = static_cast<std::int32_t>(ascent);
    // Both parts may be saturated, so they are added in 64 bits; the result is at least 1 even for
    // an empty glyph.
    box.height = static_cast<std::int32_t>(std::clamp<std::int64_t>(ascent + descent, 1, INT32_MAX));
    box.width = std::max(saturating_i32(std::ceil(k * (right - left))), 1);
    return box;
}

GlyphBox math_glyph_box(char32_t c, const LayoutStyle& style) {
    // The temporary shared pointer holds the record until the box is computed, even if another
    // thread empties the cache meanwhile.
    return glyph_box_of(*math_glyph_outline(c, style), style.size, math_font().units_per_em);
}

}  // namespace vt
