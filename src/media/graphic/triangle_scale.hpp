// Resampling a picture with a triangle (bilinear) filter, smaller or larger.
#pragma once

#include <cstdint>

#include "media/graphic/codec_image.hpp"

namespace vt {

// The picture resampled to width x height (both at least 1) in its own pixel
// layout. Shrinking widens the filter to cover every source pixel; a picture
// that already has that size is copied.
CodecImage scale_triangle(const CodecImage& image, std::uint32_t width, std::uint32_t height);

}  // namespace vt
