// An image on its way to the terminal: a PNG file with its pixel size and the
// character cells it covers.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"

namespace vt {

struct CellImage {
    Bytes png;                  // a complete PNG file
    std::uint32_t width = 0;    // pixels
    std::uint32_t height = 0;   // pixels
    std::uint16_t columns = 0;  // cell columns spanned: width / cell width, rounded up
    std::uint16_t rows = 0;     // cell rows spanned: height / cell height, rounded up
    // Some character had no glyph and was drawn with a substitute shape
    // (equations and font samples only).
    bool missing = false;
    // The equation had parse diagnostics (the equation renderer only).
    bool has_diagnostics = false;

    friend bool operator==(const CellImage&, const CellImage&) = default;
};

}  // namespace vt
