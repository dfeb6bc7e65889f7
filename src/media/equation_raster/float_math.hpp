// Float to integer conversions that saturate instead of overflowing: NaN
// gives 0 and values beyond the target's range give its nearest end. The
// glyph boxes and raster sizes are ceilings of f32 products converted so.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vt {

constexpr std::int32_t saturating_i32(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

constexpr std::uint32_t saturating_u32(float value) {
    if (std::isnan(value) || value <= 0.0f) return 0;
    if (value >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

}  // namespace vt
