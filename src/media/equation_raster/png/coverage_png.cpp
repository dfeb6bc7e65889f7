#include "media/equation_raster/png/coverage_png.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "media/graphic/png_encoder.hpp"

namespace vt {

namespace {

// Chunk lengths from this value on cannot be followed by their type and CRC
// in a 32-bit count.
constexpr std::uint32_t kMaxChunkLength = 4'294'967'288u;

// Inflates one zlib stream into exactly `expected` bytes (at most 4 GiB);
// none when the stream is damaged, ends early or would give more: a stream
// with more to give cannot reach its end in the room given.
std::optional<Bytes> inflate_exactly(ByteView packed, std::size_t expected) {
    if (packed.size() > UINT32_MAX || expected > UINT32_MAX) return std::nullopt;
    Bytes out(expected);
    std::uint8_t none = 0;  // zlib wants an output pointer even for no room
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = expected > 0 ? out.data() : &none;
    z.avail_out = static_cast<uInt>(expected);
    const int status = inflate(&z, Z_FINISH);
    const std::size_t produced = z.total_out;
    inflateEnd(&z);
    if (status != Z_STREAM_END || produced != expected) return std::nullopt;
    return out;
}

}  // namespace

Bytes encode_gray_png(ByteView coverage, std::uint32_t width, std::uint32_t height, Rgb colour) {
    Bytes out = png_file_start(width, height, 3);
    Bytes palette;
    palette.reserve(768);
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
    write_png_chunk(out, "PLTE", palette);
    Bytes alpha(256);
    for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<std::uint8_t>(i);
    write_png_chunk(out, "tRNS", alpha);
    write_png_chunk(out, "IDAT", deflate_png_rows(coverage, width));
    write_png_chunk(out, "IEND", {});
    return out;
}

std::optional<Bytes> decode_gray_png(ByteView png, std::uint32_t width, std::uint32_t height) {
    if (png.size() < kPngSignature.size() || !std::equal(kPngSignature.begin(), kPngSignature.end(), png.begin())) {
        return std::nullopt;
    }
    if (std::uint64_t{width} * height > kMaxRasterPixels) return std::nullopt;
    const std::uint64_t row = std::uint64_t{width} + 1;
    const std::uint64_t expected = row * height;
    if (row > UINT32_MAX || expected > UINT32_MAX) return std::nullopt;

    Bytes packed;
    if (png.size() >= 20) {
        std::size_t at = 8;
        while (png.size() - at >= 12) {
            const std::uint32_t length = *read_u32be(png, at);
            if (length >= kMaxChunkLength || png.size() - at < std::size_t{length} + 12) return std::nullopt;
            if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0) {
                packed.insert(packed.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                              png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
            }
            at += std::size_t{length} + 12;
        }
    }
    const auto filtered = inflate_exactly(packed, static_cast<std::size_t>(expected));
    if (!filtered) return std::nullopt;

    Bytes pixels;
    pixels.reserve(std::size_t{width} * height);
    for (std::size_t at = 0; at < filtered->size(); at += static_cast<std::size_t>(row)) {
        if ((*filtered)[at] != 0) return std::nullopt;
        pixels.insert(pixels.end(), filtered->begin() + static_cast<std::ptrdiff_t>(at + 1),
                      filtered->begin() + static_cast<std::ptrdiff_t>(at + row));
    }
    return pixels;
}

}  // namespace vt
