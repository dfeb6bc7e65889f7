// Encoding 8-bit RGB and RGBA rasters as PNG files.
#pragma once

#include <array>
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

// The eight bytes every PNG file starts with.
inline constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The zlib stream (level 1) of a PNG's image data: each piece of row_bytes
// bytes, in order, behind the filter byte 0 (None); a shorter last piece is
// written as it is, and no pixels give an empty stream of rows.
Bytes deflate_png_rows(ByteView pixels, std::size_t row_bytes);

// The signature and the IHDR chunk of an 8-bit image without interlacing;
// colour type 2 is truecolour, 3 indexed colour.
Bytes png_file_start(std::uint32_t width, std::uint32_t height, std::uint8_t colour_type);

// Appends one PNG chunk: length (u32 big-endian), type, data, CRC-32 of type
// and data (u32 big-endian).
void write_png_chunk(Bytes& out, const char (&type)[5], ByteView data);

}  // namespace vt
