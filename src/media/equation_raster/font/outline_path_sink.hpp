// The receiver of a glyph outline: each outline command appends to a path
// builder, in font units as the OpenType parser delivers them (y up), with no
// transformation. Used for the math font and for text faces alike.
#pragma once

#include <cstdint>
#include <optional>

#include "media/equation_raster/path/vector_path.hpp"

struct hb_font_t;

namespace vt {

class OutlinePathSink {
  public:
    void move_to(float x, float y) { builder_.move_to(x, y); }
    void line_to(float x, float y) { builder_.line_to(x, y); }
    void quad_to(float x1, float y1, float x, float y) { builder_.quad_to(x1, y1, x, y); }
    void curve_to(float x1, float y1, float x2, float y2, float x, float y) { builder_.cubic_to(x1, y1, x2, y2, x, y); }
    void close() { builder_.close(); }

    // The outline as a path; none when no drawing command arrived.
    std::optional<Path> finish() && { return std::move(builder_).finish(); }

  private:
    PathBuilder builder_;
};

// Delivers the outline of a glyph of a HarfBuzz font to the sink. The font's
// scale decides the units (a font at its units per em gives font units).
// Not for one font from two threads at once unless the font is immutable.
void draw_glyph_outline(hb_font_t* font, std::uint16_t glyph, OutlinePathSink& sink);

}  // namespace vt
