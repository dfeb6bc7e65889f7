// Test helpers that take PNG files apart: the chunks in order, and zlib
// streams inflated without any limit of the program's own reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.hpp"

namespace vt::test {

struct PngChunk {
    std::size_t offset = 0;  // of the length field
    std::string type;
    Bytes data;
    std::uint32_t crc = 0;
};

// The chunks after the signature; fails the current test on a truncated file.
std::vector<PngChunk> png_chunks(ByteView png);

// The CRC-32 of a chunk's type and data, as the PNG format defines it.
std::uint32_t png_chunk_crc(const PngChunk& chunk);

// The inflated bytes of a zlib stream; fails the current test when it does
// not inflate.
Bytes zlib_inflate(ByteView stream);

// A zlib stream of the bytes at a compression level.
Bytes zlib_deflate(ByteView bytes, int level = 1);

}  // namespace vt::test
