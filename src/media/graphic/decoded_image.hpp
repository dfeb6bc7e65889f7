// A decoded picture as 8-bit RGB pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "base/bytes.hpp"

namespace vt {

// Image file bytes shared between copies without copying them.
using SharedBytes = std::shared_ptr<const Bytes>;

// A raster of 8-bit RGB pixels: 3 bytes a pixel (red, green, blue), rows top
// to bottom with nothing between them; transparency is already flattened onto
// white. Width and height are 1 to 8192 each and at most 8 Mi pixels in all.
struct DecodedImage {
    Bytes pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    friend bool operator==(const DecodedImage&, const DecodedImage&) = default;
};

}  // namespace vt
