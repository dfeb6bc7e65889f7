// Writing an RGB raster as a WPG 1 file: one 8-bit colour-mapped bitmap.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// Appends one record: the type byte, the content length as a WPG
// variable-length number, the content.
void write_wpg_record(Bytes& out, std::uint8_t type, ByteView content);

// Appends one row of palette indices run-length coded: three or more equal
// bytes become a run (0x80 + count, the byte), everything else literals
// (count, the bytes), at most 127 bytes a code, never crossing the row.
void encode_wpg1_row(Bytes& out, ByteView row);

// The file: header, start record with the display size (1/1200 inch), colour
// map, bitmap record with 8 bits a pixel at 96 dpi, end record. pixels are 3
// bytes each, rows top to bottom. Fails with "Image exceeds the 8192-side /
// 8-megapixel limit" (kind "invalid data") for a raster outside the limits,
// and with "Image pixel data is shorter than its size" when pixels holds fewer
// than width * height pixels.
IoResult<Bytes> encode_wpg1(ByteView pixels, std::uint32_t width, std::uint32_t height, std::uint16_t display_width,
                            std::uint16_t display_height);

}  // namespace vt
