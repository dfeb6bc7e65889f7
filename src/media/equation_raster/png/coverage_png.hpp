// The coverage PNG: an 8-bit indexed image whose 256 palette entries all hold
// one colour and whose transparency table gives entry v the opacity v / 255,
// so each pixel's value is its ink coverage. The writer makes exactly one
// layout (signature, IHDR, PLTE, tRNS, one IDAT at zlib level 1 with filter
// None on every row, IEND); the reader accepts exactly what it writes.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "media/graphic/rgb.hpp"

namespace vt {

// The raster limits shared by every coverage raster: 8192 a side, 8,388,608
// pixels in all.
inline constexpr std::uint32_t kMaxRasterSide = 8192;
inline constexpr std::uint64_t kMaxRasterPixels = 8'388'608;

// The PNG of a coverage raster cut into rows of width bytes (a shorter last
// piece is written as it is). The caller guarantees width >= 1.
Bytes encode_gray_png(ByteView coverage, std::uint32_t width, std::uint32_t height, Rgb colour);

// The coverage raster of a PNG as encode_gray_png writes it, width by height;
// none for anything else. IDAT chunks may be split; IHDR and the CRCs are not
// read (the size comes from the caller); every row must use filter None.
std::optional<Bytes> decode_gray_png(ByteView png, std::uint32_t width, std::uint32_t height);

}  // namespace vt
