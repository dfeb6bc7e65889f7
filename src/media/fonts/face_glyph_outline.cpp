/*
 * Fetches a glyph's outline through the face's own cache, handing it a function that draws the
 * shape when the cache needs one.
 */
#include "media/fonts/face_glyph_outline.hpp"

#include <utility>

#include "base/broken_invariant.hpp"
#include "media/equation_raster/font/outline_path_sink.hpp"
#include "media/equation_raster/scene/coverage_fill.hpp"

namespace vt {

SharedGlyphOutline face_glyph_outline(const FontFace& face, std::uint16_t glyph) {
    // A face from which its contents were moved has a null cache pointer, so this stops the
    // program before the dereference.
    if (!face.outline_cache) stop_on_broken_invariant("validated font");
    return face.outline_cache->get(glyph, [&face](std::uint16_t id) -> SharedGlyphOutline {
        hb_font_t* font = face.shaper_data.font();
        if (!font) return nullptr;
        OutlinePathSink sink;
        draw_glyph_outline(font, id, sink);
        std::optional<Path> path = std::move(sink).finish();
        // A null result stands for both a missing path and one with too many points; callers
        // cannot tell them apart.
        if (!path || path->points().size() > kMaxOutlinePoints) return nullptr;
        return std::make_shared<const Path>(std::move(*path));
    });
}

}  // namespace vt
