/*
 * Makes PNG files in two ways. The functions ending in _png_file let libpng write into a
 * PngWriteState, whose buffer is returned on success and whose text is returned after an error.
 * encode_rgb_png builds the file itself: png_file_start gives the signature and header,
 * deflate_png_rows the image data, and write_png_chunk wraps each piece. Code that uses these
 * parts directly must append the remaining chunks in PNG order, ending with IEND.
 */
#include "media/graphic/png_encoder.hpp"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <new>
#include <string>
#include <vector>

#include "media/graphic/image_limits.hpp"

namespace vt {
namespace {

struct PngWriteState {
    Bytes out;
    std::string error;
    std::vector<png_bytep> rows;
    std::jmp_buf jump;
};

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    state->error = message ? message : "PNG encoding failed";
    std::longjmp(state->jump, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    state->out.insert(state->out.end(), data, data + length);
}

// The output is memory, so there is nothing to flush; a null callback would make libpng flush the
// io pointer as a FILE.
void on_flush(png_structp) {}

bool run_png_write(PngWriteState& state, ByteView pixels, std::uint32_t width, std::uint32_t height, int channels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
    if (!png) {
        state.error = "Cannot create PNG encoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        state.error = "Cannot create PNG encoder";
        return false;
    }
    if (setjmp(state.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, on_write, on_flush);
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    const std::size_t row_bytes = std::size_t{width} * static_cast<std::size_t>(channels);
    // A 2 x 2 RGB picture needs 2 rows of 6 bytes, 12 in all; surplus bytes are ignored. The test
    // precedes the row pointers, which would otherwise reach past the pixels.
    if (pixels.size() < row_bytes * height) png_error(png, "PNG pixel data is shorter than the image");
    state.rows.resize(height);
    // libpng takes non-const rows but copies each before filtering, so pixels stays unchanged.
    for (std::uint32_t y = 0; y < height; ++y)
        state.rows[y] = const_cast<png_bytep>(pixels.data() + std::size_t{y} * row_bytes);
    png_write_image(png, state.rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

IoResult<Bytes> encode_png_file(ByteView pixels, std::uint32_t width, std::uint32_t height, int channels) {
    PngWriteState state;
    if (!run_png_write(state, pixels, width, height, channels)) return std::unexpected(IoError::other(state.error));
    return std::move(state.out);
}

}  // namespace

IoResult<Bytes> encode_rgba_png_file(ByteView pixels, std::uint32_t width, std::uint32_t height) {
    return encode_png_file(pixels, width, height, 4);
}

IoResult<Bytes> encode_rgb_png_file(ByteView pixels, std::uint32_t width, std::uint32_t height) {
    return encode_png_file(pixels, width, height, 3);
}

void write_png_chunk(Bytes& out, const char (&type)[5], ByteView data) {
    put_u32be(out, static_cast<std::uint32_t>(data.size()));
    // An offset, not a pointer, because the inserts may move the buffer. The CRC covers type and
    // data but not the length before them.
    const std::size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32_z(crc, out.data() + type_at, 4 + data.size());
    put_u32be(out, static_cast<std::uint32_t>(crc));
}

Bytes deflate_png_rows(ByteView pixels, std::size_t row_bytes) {
    Bytes filtered;
    // One filter byte a row, plus one for a shorter last piece: 10 bytes in rows of 4 become 5 + 5
    // + 3 = 13, and 10 + 2 + 1 are reserved.
    filtered.reserve(pixels.size() + (row_bytes ? pixels.size() / row_bytes : 0) + 1);
    // A zero row size (a caller error) gives no rows rather than an endless loop.
    for (std::size_t at = 0; row_bytes > 0 && at < pixels.size(); at += row_bytes) {
        filtered.push_back(0);
        const std::size_t n = std::min(row_bytes, pixels.size() - at);
        filtered.insert(filtered.end(), pixels.begin() + static_cast<std::ptrdiff_t>(at),
                        pixels.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    // packed_size goes in as the buffer's capacity and comes back from compress2 as the length
    // written, to which packed is then cut.
    uLongf packed_size = compressBound(static_cast<uLong>(filtered.size()));
    Bytes packed(packed_size);
    // With a buffer of compressBound bytes only a failed allocation can stop zlib.
    if (compress2(packed.data(), &packed_size, filtered.data(), static_cast<uLong>(filtered.size()), 1) != Z_OK) {
        throw std::bad_alloc();
    }
    packed.resize(packed_size);
    return packed;
}

Bytes png_file_start(std::uint32_t width, std::uint32_t height, std::uint8_t colour_type) {
    Bytes out(kPngSignature.begin(), kPngSignature.end());
    Bytes header;
    put_u32be(header, width);
    put_u32be(header, height);
    // Bit depth 8, the colour type, then compression, filter and interlace methods 0. With the two
    // sizes that is 13 bytes, so the result is 33 bytes long.
    header.insert(header.end(), {8, colour_type, 0, 0, 0});
    write_png_chunk(out, "IHDR", header);
    return out;
}

Bytes encode_rgb_png(ByteView pixels, std::uint32_t width, std::uint32_t height) {
    Bytes out = png_file_start(width, height, 2);
    // The rows come from the pixels alone and height only goes into the header, so the caller must
    // pass 3 * width * height bytes.
    write_png_chunk(out, "IDAT", deflate_png_rows(pixels, 3 * std::size_t{width}));
    write_png_chunk(out, "IEND", {});
    return out;
}

}  // namespace vt
