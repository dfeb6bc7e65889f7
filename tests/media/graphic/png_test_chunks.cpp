/*
 * Splits a PNG into its chunks, computes their checksums and runs zlib in both directions for the
 * encoder tests. Malformed input is recorded as a failure of the running test, and the functions
 * still return, so callers should check the chunk count before indexing.
 */
#include "media/graphic/png_test_chunks.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

namespace vt::test {

std::vector<PngChunk> png_chunks(ByteView png) {
    std::vector<PngChunk> chunks;
    std::size_t at = 8;
    while (at < png.size()) {
        const auto length = read_u32be(png, at);
        // Length, type and CRC add 12 bytes to the data. Comparing with the bytes left, which
        // cannot underflow while at < png.size(), makes the reads below stay inside the file.
        if (!length || png.size() - at < std::size_t{*length} + 12) {
            ADD_FAILURE() << "truncated chunk at " << at;
            break;
        }
        PngChunk chunk;
        chunk.offset = at;
        chunk.type.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        chunk.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + *length));
        chunk.crc = *read_u32be(png, at + 8 + *length);
        chunks.push_back(std::move(chunk));
        at += std::size_t{*length} + 12;
    }
    return chunks;
}

std::uint32_t png_chunk_crc(const PngChunk& chunk) {
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(chunk.type.data()), 4);
    // zlib takes a null buffer as a request for the initial value.
    if (!chunk.data.empty()) crc = crc32_z(crc, chunk.data.data(), chunk.data.size());
    return static_cast<std::uint32_t>(crc);
}

Bytes zlib_inflate(ByteView stream) {
    Bytes out(1 << 16);
    while (true) {
        // Set anew on each round, since uncompress overwrites it. The output grows fourfold from
        // 64 KiB while zlib reports too little room.
        uLongf size = out.size();
        const int status = uncompress(out.data(), &size, stream.data(), stream.size());
        if (status == Z_OK) {
            out.resize(size);
            return out;
        }
        if (status != Z_BUF_ERROR || out.size() > (std::size_t{1} << 30)) {
            ADD_FAILURE() << "zlib stream does not inflate (" << status << ")";
            return {};
        }
        out.resize(out.size() * 4);
    }
}

Bytes zlib_deflate(ByteView bytes, int level) {
    // The worst-case size, so compress2 cannot run out of room; the buffer is then cut to what was
    // written.
    uLongf size = compressBound(bytes.size());
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, bytes.data(), bytes.size(), level), Z_OK);
    out.resize(size);
    return out;
}

}  // namespace vt::test
