// PNG and JPEG files made in the tests with libpng and libjpeg.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.hpp"

namespace vt::test {

struct PngSpec {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int colour_type = 2;  // libpng's PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bit_depth = 8;
    Bytes rows;  // packed rows as the PNG format holds them (16-bit samples big-endian)
    std::vector<std::array<std::uint8_t, 3>> palette;
    Bytes transparency;         // tRNS entries for a palette picture
    std::optional<Bytes> exif;  // eXIf chunk: a TIFF-structured block
};

Bytes make_png(const PngSpec& spec);

// An 8-bit RGBA PNG of these pixels.
Bytes make_rgba_png(std::uint32_t width, std::uint32_t height, const Bytes& rgba);
// An 8-bit RGB PNG of these pixels.
Bytes make_rgb_png(std::uint32_t width, std::uint32_t height, const Bytes& rgb);

// The signature, an IHDR chunk and an empty IDAT: enough for the size checks.
Bytes png_header_only(std::uint32_t width, std::uint32_t height, int colour_type = 0, int bit_depth = 1);

struct JpegSpec {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int components = 3;  // 1 grey, 3 RGB
    Bytes samples;       // width * height * components bytes
    int quality = 95;
    bool progressive = false;
    // A progressive script of over a thousand scans (RGB only): every AC
    // coefficient of every component sent alone, in six bit planes.
    bool many_scans = false;
    std::optional<Bytes> app1;  // an APP1 segment's content ("Exif\0\0" and a TIFF block)
};

Bytes make_jpeg(const JpegSpec& spec);

// An APP1 EXIF block with one IFD0 entry: orientation, as SHORT.
Bytes exif_app1(int orientation, bool big_endian = false);
// The TIFF block alone (for PNG eXIf chunks).
Bytes exif_tiff(int orientation, bool big_endian = false);

// The JPEG with the frame size in its SOF marker changed.
Bytes with_jpeg_frame_size(Bytes jpeg, std::uint16_t width, std::uint16_t height);

}  // namespace vt::test
