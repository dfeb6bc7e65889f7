// Writing an RGB raster as a WPG 2 file with one uncompressed 24-bit bitmap.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// Pixel bytes a WPG 2 picture may hold: 16 MiB less 128, so that the whole
// file stays within 16 MiB.
inline constexpr std::size_t kWpg2PixelByteBudget = 16u * 1024u * 1024u - 128u;

// The file: header (with the whole file's length at offset 20), start record,
// bitmap object record, bitmap data record, end record. pixels are 3 bytes
// each, rows top to bottom; the display size is in 1/1200 inch. A raster
// outside the limits, or pixels that do not match its size, fail with
// "WPG2 bitmap exceeds the native image budget" (kind "invalid data").
IoResult<Bytes> encode_wpg2(ByteView pixels, std::uint32_t width, std::uint32_t height, std::uint16_t display_width,
                            std::uint16_t display_height);

}  // namespace vt
