/*
 * Fits a page into the viewport with one scale for both sides, which keeps its proportions apart
 * from rounding and the limits.
 */
#include "export/print_preview/preview_scale.hpp"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

std::uint32_t side(double product, std::uint32_t limit) {
    if (std::isnan(product)) return 1;
    const double floored = std::floor(product);
    if (!(floored >= 1)) return 1;
    // Limited before the cast, because converting a double outside the integer's range is
    // undefined.
    if (floored >= static_cast<double>(limit)) return limit;
    return static_cast<std::uint32_t>(floored);
}

}  // namespace

PreviewPixels preview_target_size(double width, double height, std::uint32_t viewport_width,
                                  std::uint32_t viewport_height) {
    const std::uint32_t vw = std::min(viewport_width, kMaxPreviewSide);
    const std::uint32_t vh = std::min(viewport_height, kMaxPreviewSide);
    const double sx = static_cast<double>(vw) / width;
    const double sy = static_cast<double>(vh) / height;
    // A 612 × 792 page in 800 × 600 takes 600 / 792, giving a width of 463.
    const double s = std::isnan(sx) ? sy : std::isnan(sy) ? sx : std::min(sx, sy);
    return {side(width * s, std::max<std::uint32_t>(vw, 1)), side(height * s, std::max<std::uint32_t>(vh, 1))};
}

}  // namespace vt
