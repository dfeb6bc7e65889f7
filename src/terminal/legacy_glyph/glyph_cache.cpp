/*
 * Answers a request from the finished images if it can; otherwise it finds the character's bitmap,
 * scales it onto a canvas and encodes that canvas twice. All state lives in the GlyphCache passed
 * in, where bitmaps stay once stored while images are dropped all together. A result of none is
 * not stored as an image, so an equal request goes through the bitmap lookup again.
 */
#include "terminal/legacy_glyph/glyph_cache.hpp"

#include <cstdlib>

#include "media/equation_raster/png/coverage_image.hpp"
#include "terminal/legacy_glyph/glyph_canvas.hpp"
#include "terminal/legacy_glyph/glyph_file.hpp"
#include "terminal/sixel/sixel_image.hpp"

namespace vt {

namespace {

// The bitmap of the request's character, read on first need; none when no
// more characters may be recorded.
const std::optional<GlyphBitmap>* find_bitmap(GlyphCache& cache, const GlyphRequest& request) {
    // The key leaves out colours, sizes and scale, so requests that differ only in those share one
    // bitmap and one file read.
    const auto key = std::make_pair(request.charset, request.character);
    if (auto found = cache.bitmaps.find(key); found != cache.bitmaps.end()) return &found->second;
    // The limit is tested after the lookup, so characters already recorded still work when the map
    // is full. Failed reads take up entries too.
    if (cache.bitmaps.size() >= kGlyphBitmapLimit) return nullptr;
    auto [stored, _] =
        cache.bitmaps.emplace(key, read_glyph_bitmap(*cache.glyph_dir, request.charset, request.character));
    // The pointer stays valid through later insertions because std::map does not move its
    // elements.
    return &stored->second;
}

IoResult<SharedGlyphImage> encode_glyph(const GlyphCanvas& canvas, const GlyphRequest& request) {
    // Only the sixel form is given the background colour. If either encoder fails, neither form is
    // kept, so a stored image has both.
    auto png = encode_coverage_image(canvas.coverage, canvas.width, canvas.height, request.cell_width,
                                     request.cell_height, request.foreground, false);
    if (!png) return std::unexpected(std::move(png.error()));
    auto sixel =
        encode_coverage_sixel(canvas.coverage, canvas.width, canvas.height, request.foreground, request.background);
    if (!sixel) return std::unexpected(std::move(sixel.error()));
    return std::make_shared<const GlyphImage>(GlyphImage{std::move(*png), std::move(*sixel)});
}

}  // namespace

GlyphCache new_glyph_cache() {
    GlyphCache cache;
    if (const char* folder = std::getenv(std::string(kGlyphDirVariable).c_str())) cache.glyph_dir.emplace(folder);
    return cache;
}

IoResult<std::optional<SharedGlyphImage>> legacy_glyph_image(GlyphCache& cache, const GlyphRequest& request) {
    if (!cache.glyph_dir) return std::nullopt;
    if (auto found = cache.images.find(request); found != cache.images.end()) return found->second;
    const std::optional<GlyphBitmap>* bitmap = find_bitmap(cache, request);
    if (bitmap == nullptr || !*bitmap) return std::nullopt;
    // Two 16-bit factors cannot overflow here: 65,535 squared is still below 2^32.
    const std::uint32_t width = std::uint32_t{request.cell_width} * request.columns;
    const std::uint32_t height = std::uint32_t{request.cell_height} * request.rows;
    const auto canvas = draw_glyph_canvas(**bitmap, width, height, request.scale);
    if (!canvas) return std::nullopt;
    auto image = encode_glyph(*canvas, request);
    if (!image) return std::unexpected(std::move(image.error()));
    // Images already handed out survive the clearing, since their holders share ownership.
    if (cache.images.size() >= kGlyphImageLimit) cache.images.clear();
    cache.images.emplace(request, *image);
    return *image;
}

}  // namespace vt
