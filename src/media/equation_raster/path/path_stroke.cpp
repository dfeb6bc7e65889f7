/*
 * Builds stroke outlines as paths to be filled: each function refuses a width it cannot use, works
 * out the corners and feeds them to a PathBuilder. A line becomes one contour of four corners, a
 * rectangle two contours of opposite winding.
 */
#include "media/equation_raster/path/path_stroke.hpp"

#include <cmath>
#include <utility>

namespace vt {

std::optional<Path> stroke_line(float x0, float y0, float x1, float y1, float width) {
    // Written as a negation so that a NaN width, for which width > 0 is false, is refused too.
    if (!(width > 0) || !std::isfinite(width)) return std::nullopt;
    const double dx = double{x1} - x0;
    const double dy = double{y1} - y0;
    const double length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    // Half the width along the normal of the line.
    const double nx = -dy / length * width * 0.5;
    // A line from (0, 0) to (10, 0) of width 2 has the offset (0, 1), so its corners lie at y = 1
    // and y = -1.
    const double ny = dx / length * width * 0.5;
    auto f = [](double v) { return static_cast<float>(v); };
    PathBuilder b;
    b.move_to(f(x0 + nx), f(y0 + ny));
    b.line_to(f(x1 + nx), f(y1 + ny));
    b.line_to(f(x1 - nx), f(y1 - ny));
    b.line_to(f(x0 - nx), f(y0 - ny));
    b.close();
    return std::move(b).finish();
}

std::optional<Path> stroke_rectangle(float x0, float y0, float x1, float y1, float width) {
    if (!(width > 0)) return std::nullopt;
    const float h = width * 0.5f;
    PathBuilder b;
    b.move_to(x0 - h, y0 - h);
    b.line_to(x1 + h, y0 - h);
    b.line_to(x1 + h, y1 + h);
    b.line_to(x0 - h, y1 + h);
    b.close();
    // The inner edge, the other way round.
    b.move_to(x0 + h, y0 + h);
    b.line_to(x0 + h, y1 - h);
    b.line_to(x1 - h, y1 - h);
    b.line_to(x1 - h, y0 + h);
    b.close();
    return std::move(b).finish();
}

}  // namespace vt
