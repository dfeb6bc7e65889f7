// The outlines of a text face's glyphs for drawing, from the face's cache.
#pragma once

#include <cstdint>

#include "media/fonts/font_face.hpp"
#include "media/fonts/glyph_outline_cache.hpp"

namespace vt {

// The glyph's outline in font units (y up), drawn from the face's prepared
// shaper font the first time the face is asked for it and cached in the face
// after that. None for a glyph without a drawable outline (a space, an id
// past the face's glyphs) or one with more points than the rasteriser takes.
// Glyph 0 is the font's own .notdef shape, if it has one.
SharedGlyphOutline face_glyph_outline(const FontFace& face, std::uint16_t glyph);

}  // namespace vt
