/*
 * Loads the built-in font once through HarfBuzz and keeps the face, a font object and the raw
 * tables in one object that is never freed. Character and advance lookups read those raw tables
 * directly, while HarfBuzz's font object is left for outlines. Both HarfBuzz objects are made
 * immutable before the pointer is published.
 */
#include "media/equation_raster/font/math_font.hpp"

#include <hb.h>

#include "base/broken_invariant.hpp"
#include "media/equation_raster/font/cmap_lookup.hpp"
#include "media/fonts/builtin_fonts.hpp"

namespace vt {

namespace {

constexpr std::size_t kHeadUnitsPerEm = 18;
constexpr std::size_t kHheaLongMetrics = 34;

// A table of the face; its blob is kept for the life of the process, so the
// view stays valid.
ByteView keep_table(hb_face_t* face, const char* tag, hb_blob_t*& kept) {
    // This takes a reference that is deliberately never released.
    hb_blob_t* blob = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
    kept = blob;
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    return ByteView(reinterpret_cast<const std::uint8_t*>(data), length);
}

const MathFont* load_math_font() {
    const ByteView bytes = builtin_math_font_bytes();
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    auto* font = new MathFont;
    font->face = hb_face_create(blob, 0);
    // The face holds its own reference to the blob, so only the local one is dropped.
    hb_blob_destroy(blob);
    hb_face_make_immutable(font->face);
    font->glyph_count = hb_face_get_glyph_count(font->face);
    auto& kept = font->table_blobs;
    // An unreadable value becomes 0, which the range check below rejects.
    font->units_per_em = read_u16be(keep_table(font->face, "head", kept[0]), kHeadUnitsPerEm).value_or(0);
    font->cmap = keep_table(font->face, "cmap", kept[1]);
    font->hhea = keep_table(font->face, "hhea", kept[2]);
    font->hmtx = keep_table(font->face, "hmtx", kept[3]);
    // Missing hhea or hmtx tables do not stop the program; horizontal_advance then gives none.
    if (font->glyph_count == 0 || font->units_per_em < 16 || font->units_per_em > 16384 || font->cmap.empty()) {
        stop_on_broken_invariant("bundled Latin Modern Math font is valid");
    }
    font->font = hb_font_create(font->face);
    // With the scale equal to the units per em, one outline unit is one font unit.
    hb_font_set_scale(font->font, font->units_per_em, font->units_per_em);
    hb_font_make_immutable(font->font);
    return font;
}

}  // namespace

const MathFont& math_font() {
    // Never destroyed: a detached worker may still draw while the process ends.
    static const MathFont* const kFont = load_math_font();
    return *kFont;
}

std::optional<std::uint16_t> math_glyph_index(char32_t c) { return cmap_glyph_index(math_font().cmap, c); }

std::optional<std::uint16_t> horizontal_advance(ByteView hhea, ByteView hmtx, std::uint32_t glyph_count,
                                                std::uint16_t glyph) {
    const auto long_metrics = read_u16be(hhea, kHheaLongMetrics);
    if (!long_metrics || *long_metrics == 0 || glyph >= glyph_count) return std::nullopt;
    // Entries are 4 bytes, the advance first. With 3 long metrics, glyph 5 uses entry 2, at byte
    // 8. The zero check above keeps the subtraction from wrapping.
    const std::size_t entry = glyph < *long_metrics ? glyph : *long_metrics - 1u;
    return read_u16be(hmtx, 4 * entry);
}

}  // namespace vt
