/*
 * Draws a short text with one face into coverage pixels for one tile of a larger canvas. The text
 * is cut into lines and shaped, one layout is worked out from the whole canvas, and the glyph
 * outlines are filled into a raster that covers the tile alone. As the layout does not depend on
 * the tile, neighbouring tiles of a sample join up. font_sample_tile wraps this, turns the tile's
 * pixel offset into cells and hands a partial tile on for trimming.
 */
#include "media/fonts/font_sample.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/broken_invariant.hpp"
#include "media/equation_raster/equation_image_error.hpp"
#include "media/equation_raster/png/coverage_image.hpp"
#include "media/equation_raster/png/coverage_png.hpp"
#include "media/equation_raster/scene/coverage_fill.hpp"
#include "media/equation_raster/tiles/cut_coverage_tiles.hpp"
#include "media/fonts/face_glyph_outline.hpp"
#include "media/fonts/sample_lines.hpp"
#include "media/fonts/shape_text.hpp"

namespace vt {

namespace {

constexpr float kMinScale = 0.001f;

IoError allocation_failure() { return IoError::other(std::string(kFontSampleAllocationMessage)); }

// The sample's placement on the canvas, in f32 as the raster takes it.
struct SampleLayout {
    float scale = kMinScale;
    float top = 0;          // of the block of lines
    float line_height = 0;  // font units
};

SampleLayout lay_out(const FontFace& face, const std::vector<SharedShapedText>& lines, std::uint16_t cell_width,
                     float canvas_width, float canvas_height) {
    std::int64_t widest = 0;
    for (const SharedShapedText& line : lines) widest = std::max(widest, line->advance);
    // Text with no advance counts as one unit wide, so the division below never meets a zero
    // width.
    const float w = widest < 1 ? 1.0f : static_cast<float>(widest);
    SampleLayout layout;
    // The descender is negative below the baseline, so subtracting it adds height: 800 - (-200) +
    // 0 = 1000. A negative line gap counts as 0.
    layout.line_height =
        static_cast<float>(std::int32_t{face.ascender} - face.descender + std::max<std::int32_t>(face.line_gap, 0));
    const float n = static_cast<float>(std::max<std::size_t>(lines.size(), 1));
    const float margin = std::min(static_cast<float>(cell_width), std::min(canvas_width, canvas_height) * 0.25f);
    // fmin lets a NaN quotient lose to the other; a NaN result fails the test.
    const float scale =
        std::fmin((canvas_width - 2 * margin) / w, (canvas_height - 2 * margin) / (n * layout.line_height));
    layout.scale = scale > kMinScale ? scale : kMinScale;
    layout.top = (canvas_height - n * layout.line_height * layout.scale) / 2;
    return layout;
}

// Refuses a tile before its raster is allocated.
std::optional<IoError> refused_tile(const TileRect& tile) {
    if (tile.width == 0 || tile.height == 0) return allocation_failure();
    // A tile of 8192 by 1024 is exactly at the pixel limit and passes; 8192 by 1025 does not.
    if (tile.width > kMaxRasterSide || tile.height > kMaxRasterSide ||
        std::uint64_t{tile.width} * tile.height > kMaxRasterPixels) {
        return IoError::other(EquationImageError::image_too_large().message());
    }
    return std::nullopt;
}

}  // namespace

IoResult<CellImage> render_font_sample(const FontFace& face, std::string_view text, std::uint16_t cell_width,
                                       std::uint16_t cell_height, std::uint32_t canvas_width,
                                       std::uint32_t canvas_height, Rgb colour, const TileRect& tile) {
    std::vector<SharedShapedText> lines;
    // Gathered over all drawn lines, so a tile reports a missing character even when that
    // character lies outside it.
    bool missing = false;
    for (const std::string_view line : sample_lines(text)) {
        lines.push_back(shape_text(face, line));
        missing = missing || lines.back()->has_missing;
    }
    const float canvas_w = static_cast<float>(canvas_width), canvas_h = static_cast<float>(canvas_height);
    const SampleLayout layout = lay_out(face, lines, cell_width, canvas_w, canvas_h);

    if (auto refused = refused_tile(tile)) return std::unexpected(std::move(*refused));
    // The origin places the tile on the canvas, so the glyph transforms below stay in canvas
    // pixels whichever tile is drawn.
    auto raster = CoverageRaster::create(tile.width, tile.height, PixelOrigin{tile.x, tile.y});
    if (!raster) return std::unexpected(allocation_failure());
    const float s = layout.scale;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const ShapedText& line = *lines[k];
        const float baseline =
            layout.top + s * (static_cast<float>(face.ascender) + static_cast<float>(k) * layout.line_height);
        const float start = (canvas_w - static_cast<float>(line.advance) * s) / 2;
        // The pen adds up in whole font units, so rounding does not build up along the line.
        std::int64_t pen = 0;
        for (const ShapedGlyph& glyph : line.glyphs) {
            if (const SharedGlyphOutline outline = face_glyph_outline(face, glyph.glyph_id)) {
                // (gx, gy) in font units, y up, to canvas pixels, y down.
                Affine to_canvas;
                to_canvas.sx = s;
                to_canvas.sy = -s;
                to_canvas.tx = start + s * static_cast<float>(pen + glyph.x_offset);
                to_canvas.ty = baseline - s * static_cast<float>(glyph.y_offset);
                if (!raster->fill(*outline, to_canvas)) return std::unexpected(allocation_failure());
            }
            // A glyph without an outline, such as a space, must still move the pen.
            pen += glyph.x_advance;
        }
    }
    return encode_coverage_image(std::move(*raster).take_pixels(), tile.width, tile.height, cell_width, cell_height,
                                 colour, missing);
}

IoResult<std::optional<CellImageTile>> font_sample_tile(const FontFace& face, std::string_view text,
                                                        std::uint16_t cell_width, std::uint16_t cell_height,
                                                        std::uint32_t canvas_width, std::uint32_t canvas_height,
                                                        Rgb colour, const TileRect& tile) {
    auto image = render_font_sample(face, text, cell_width, cell_height, canvas_width, canvas_height, colour, tile);
    if (!image) return std::unexpected(std::move(image.error()));
    // The encoder has refused zero cells.
    const std::uint32_t column = tile.x / cell_width, row = tile.y / cell_height;
    if (column > 65535 || row > 65535) stop_on_broken_invariant("font sample tile within 65,535 cells");
    CellImageTile placed{std::move(*image), static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row)};
    // The whole canvas is returned as drawn, blank cells included.
    if (tile.x == 0 && tile.y == 0 && tile.width == canvas_width && tile.height == canvas_height) {
        return std::optional<CellImageTile>(std::move(placed));
    }
    return cut_coverage_tiles(std::move(placed), cell_width, cell_height, colour);
}

}  // namespace vt
