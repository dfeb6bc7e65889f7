// Strokes turned into fill outlines, for the straight rules of equations and
// the hollow box that stands in for a missing glyph.
#pragma once

#include <optional>

#include "media/equation_raster/path/vector_path.hpp"

namespace vt {

// The outline of a straight stroke from (x0, y0) to (x1, y1), width wide,
// with butt caps: a rectangle whose short sides are flush with the end
// points. None when the ends coincide, the width is not positive or a value
// is not finite.
std::optional<Path> stroke_line(float x0, float y0, float x1, float y1, float width);

// The outline of a closed rectangle from (x0, y0) to (x1, y1) (x0 < x1,
// y0 < y1) stroked width wide with mitred joins: the rectangle grown by half
// the width, less the rectangle shrunk by half the width (wound the other
// way, so the middle stays empty under the non-zero rule). Right-angled
// corners are within any miter limit above the square root of 2, so the
// joins are sharp. None when the width is not positive.
std::optional<Path> stroke_rectangle(float x0, float y0, float x1, float y1, float width);

}  // namespace vt
