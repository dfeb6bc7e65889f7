// Encoding 8-bit RGB and RGBA rasters as PNG files.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// A PNG file of 8-bit RGBA (4 bytes a pixel) or RGB (3 bytes a pixel) rows,
// made by libpng; its errors come back with the generic kind. pixels must hold
// width * height pixels.
IoResult<Bytes> encode_rgba_png_file(ByteView pixels, std::uint32_t width, std::uint32_t height);
IoResult<Bytes> encode_rgb_png_file(ByteView pixels, std::uint32_t width, std::uint32_t height);

// The program's own minimal RGB PNG: signature, IHDR (8-bit truecolour), one
// IDAT chunk with the rows (filter byte 0 and 3 * width bytes each) deflated
// at zlib level 1, IEND. The caller guarantees width >= 1; the pixels are cut
// into rows of 3 * width bytes.
Bytes encode_rgb_png(ByteView pixels, std::uint32_t width, std::uint32_t height);

// Appends one PNG chunk: length (u32 big-endian), type, data, CRC-32 of type
// and data (u32 big-endian).
void write_png_chunk(Bytes& out, const char (&type)[5], ByteView data);

}  // namespace vt
