// A glyph bitmap drawn into the coverage raster of its cells: fitted with
// its proportions into the canvas, or into the part a text scale gives,
// centred across, at the bottom (or top for superscript), pixels taken by
// nearest neighbour.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "terminal/legacy_glyph/glyph_bitmap.hpp"
#include "terminal/text_sizing/text_scale.hpp"

namespace vt {

inline constexpr std::uint32_t kGlyphCanvasMaxSide = 512;

struct GlyphCanvas {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes coverage;  // 255 for ink, 0 elsewhere
};

// Where the bitmap goes inside the canvas.
struct GlyphBox {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const GlyphBox&, const GlyphBox&) = default;
};

// The box of a bitmap in a canvas. With a scale the box starts as the
// canvas times n / d (rounded, at least 1; a denominator of 0 or 1 counts
// as 1, and with 0 the numerator counts as 1 too), never larger than the
// canvas; then it keeps the bitmap's proportions.
GlyphBox glyph_box(const GlyphBitmap& bitmap, std::uint32_t canvas_width, std::uint32_t canvas_height,
                   const std::optional<TextScale>& scale);

// The canvas of cell_width * columns by cell_height * rows pixels with the
// bitmap drawn in; none when a side is outside 1 to 512.
std::optional<GlyphCanvas> draw_glyph_canvas(const GlyphBitmap& bitmap, std::uint32_t canvas_width,
                                             std::uint32_t canvas_height, const std::optional<TextScale>& scale);

}  // namespace vt
