/*
 * Places a glyph bitmap in a canvas and paints its ink there as full coverage. draw_glyph_canvas
 * checks the sizes first, because the arithmetic in glyph_box divides by the bitmap's sides and
 * needs a canvas of at least one pixel a side. It then walks the pixels of the box, not those of
 * the bitmap, so enlarging leaves no gaps.
 */
#include "terminal/legacy_glyph/glyph_canvas.hpp"

#include <algorithm>

namespace vt {

namespace {

// x * n / d rounded to the nearest whole number, at least 1, at most x.
std::uint32_t scaled_side(std::uint32_t x, std::uint32_t n, std::uint32_t d) {
    // Adding half of d before dividing rounds to nearest: 17 at 1/2 gives (17 + 1) / 2 = 9. The
    // clamp needs x to be at least 1, and it turns a ratio above 1 back into x.
    const std::uint64_t value = (std::uint64_t{x} * n + d / 2) / d;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(value, 1, x));
}

}  // namespace

GlyphBox glyph_box(const GlyphBitmap& bitmap, std::uint32_t canvas_width, std::uint32_t canvas_height,
                   const std::optional<TextScale>& scale) {
    std::uint32_t width = canvas_width;
    std::uint32_t height = canvas_height;
    if (scale) {
        std::uint32_t n = scale->numerator;
        std::uint32_t d = scale->denominator;
        // A zero denominator must be noticed here, before the next line raises it to 1.
        if (d == 0) n = 1;
        if (d <= 1) d = 1;
        width = scaled_side(canvas_width, n, d);
        height = scaled_side(canvas_height, n, d);
    }
    // Comparing cross products avoids fractions. For an 8 by 16 bitmap in a 20 by 20 area, across
    // is 160 and down is 320, so the height stays 20 and the width becomes 160 / 16 = 10.
    const std::uint64_t across = std::uint64_t{bitmap.width} * height;
    const std::uint64_t down = std::uint64_t{bitmap.height} * width;
    if (across >= down) {
        height = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, down / bitmap.width));
    } else {
        width = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, across / bitmap.height));
    }
    const bool at_top = scale && scale->vertical != kVerticalBottom;
    // When the spare width is odd, the extra pixel falls on the right.
    return {(canvas_width - width) / 2, at_top ? 0 : canvas_height - height, width, height};
}

std::optional<GlyphCanvas> draw_glyph_canvas(const GlyphBitmap& bitmap, std::uint32_t canvas_width,
                                             std::uint32_t canvas_height, const std::optional<TextScale>& scale) {
    if (canvas_width < 1 || canvas_width > kGlyphCanvasMaxSide || canvas_height < 1 ||
        canvas_height > kGlyphCanvasMaxSide || bitmap.width < 1 || bitmap.height < 1 ||
        bitmap.pixels.size() != std::size_t{bitmap.width} * bitmap.height) {
        return std::nullopt;
    }
    GlyphCanvas canvas{canvas_width, canvas_height, Bytes(std::size_t{canvas_width} * canvas_height, 0)};
    const GlyphBox box = glyph_box(bitmap, canvas_width, canvas_height, scale);
    for (std::uint32_t i = 0; i < box.height; ++i) {
        // The division must come before the multiplication by the bitmap's width, so that the
        // offset lands on the start of a row. With 2 bitmap rows and 4 box rows, i from 0 to 3
        // picks rows 0, 0, 1, 1.
        const std::uint8_t* source = bitmap.pixels.data() + std::size_t{i} * bitmap.height / box.height * bitmap.width;
        std::uint8_t* line = canvas.coverage.data() + std::size_t{box.top + i} * canvas_width + box.left;
        for (std::uint32_t x = 0; x < box.width; ++x) {
            if (source[std::size_t{x} * bitmap.width / box.width] != 0) line[x] = 255;
        }
    }
    return canvas;
}

}  // namespace vt
