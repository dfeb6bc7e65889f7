#include "image_fixtures.hpp"

#include <png.h>

#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <stdexcept>

#include "media/graphic/png_encoder.hpp"

namespace vt::test {
namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

Bytes make_png(const PngSpec& spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("test PNG could not be written");
    }
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto& e : spec.palette) palette.push_back({e[0], e[1], e[2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, const_cast<png_bytep>(spec.transparency.data()),
                     static_cast<int>(spec.transparency.size()), nullptr);
    if (spec.exif)
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(spec.exif->size()),
                       const_cast<png_bytep>(spec.exif->data()));
    png_write_info(png, info);
    const std::size_t row_bytes = spec.rows.size() / spec.height;
    for (std::uint32_t y = 0; y < spec.height; ++y)
        png_write_row(png, const_cast<png_bytep>(spec.rows.data() + y * row_bytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes make_rgba_png(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colour_type = PNG_COLOR_TYPE_RGBA;
    spec.rows = rgba;
    return make_png(spec);
}

Bytes make_rgb_png(std::uint32_t width, std::uint32_t height, const Bytes& rgb) {
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colour_type = PNG_COLOR_TYPE_RGB;
    spec.rows = rgb;
    return make_png(spec);
}

Bytes png_header_only(std::uint32_t width, std::uint32_t height, int colour_type, int bit_depth) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> shift));
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bit_depth), static_cast<std::uint8_t>(colour_type), 0, 0, 0});
    write_png_chunk(out, "IHDR", ihdr);
    write_png_chunk(out, "IDAT", {});
    write_png_chunk(out, "IEND", {});
    return out;
}

Bytes make_jpeg(const JpegSpec& spec) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = spec.width;
    info.image_height = spec.height;
    info.input_components = spec.components;
    info.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, spec.quality, TRUE);
    if (spec.progressive) jpeg_simple_progression(&info);
    std::vector<jpeg_scan_info> script;
    if (spec.many_scans) {
        script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
        for (int c = 0; c < 3; ++c)
            for (int k = 1; k < 64; ++k) {
                script.push_back({1, {c, 0, 0, 0}, k, k, 0, 5});
                for (int al = 4; al >= 0; --al) script.push_back({1, {c, 0, 0, 0}, k, k, al + 1, al});
            }
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    if (spec.app1) jpeg_write_marker(&info, JPEG_APP0 + 1, spec.app1->data(), static_cast<unsigned>(spec.app1->size()));
    const std::size_t row_bytes = std::size_t{spec.width} * static_cast<std::size_t>(spec.components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(spec.samples.data() + info.next_scanline * row_bytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

Bytes exif_tiff(int orientation, bool big_endian) {
    auto u16 = [&](Bytes& b, std::uint16_t v) {
        if (big_endian)
            b.insert(b.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
        else
            b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    };
    auto u32 = [&](Bytes& b, std::uint32_t v) {
        if (big_endian) {
            u16(b, static_cast<std::uint16_t>(v >> 16));
            u16(b, static_cast<std::uint16_t>(v));
        } else {
            u16(b, static_cast<std::uint16_t>(v));
            u16(b, static_cast<std::uint16_t>(v >> 16));
        }
    };
    Bytes t = big_endian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    u16(t, 42);
    u32(t, 8);
    u16(t, 2);       // two entries: an unrelated tag first
    u16(t, 0x010F);  // Make, ASCII, 4 bytes inline
    u16(t, 2);
    u32(t, 4);
    t.insert(t.end(), {'A', 'B', 'C', 0});
    u16(t, 0x0112);
    u16(t, 3);
    u32(t, 1);
    u16(t, static_cast<std::uint16_t>(orientation));
    u16(t, 0);
    u32(t, 0);  // no next IFD
    return t;
}

Bytes exif_app1(int orientation, bool big_endian) {
    Bytes out = {'E', 'x', 'i', 'f', 0, 0};
    const Bytes tiff = exif_tiff(orientation, big_endian);
    out.insert(out.end(), tiff.begin(), tiff.end());
    return out;
}

Bytes with_jpeg_frame_size(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    throw std::runtime_error("no frame marker");
}

}  // namespace vt::test
