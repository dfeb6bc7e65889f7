// Choosing at most 256 colours for an RGB raster, and each pixel's index.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/bytes.hpp"

namespace vt {

struct IndexedPixels {
    std::vector<std::array<std::uint8_t, 3>> palette;  // at most 256 entries
    Bytes indices;                                     // one palette index a pixel
};

// The exact colours, in order of first appearance, when the pixels hold at
// most 256 of them; else the median-cut palette. pixels holds whole RGB
// triples; a trailing partial triple is ignored.
IndexedPixels choose_palette(ByteView pixels);

// The median cut alone, over a 32 x 32 x 32 histogram of the colours (5 bits
// a channel): boxes of histogram cells are split at the median of their
// widest channel until there are 256 boxes or none can be split; each box
// gives the mean colour of its pixels.
IndexedPixels median_cut_palette(ByteView pixels);

}  // namespace vt
