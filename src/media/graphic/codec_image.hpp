// Pictures as the PNG and JPEG decoders give them, before conversion to RGB.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "media/graphic/decoded_image.hpp"

namespace vt {

// The samples of one pixel: grey, grey and alpha, RGB or RGBA, each sample 8
// bits or 16 bits (16-bit samples are stored in the machine's byte order).
enum class PixelLayout { Gray8, GrayAlpha8, Rgb8, Rgba8, Gray16, GrayAlpha16, Rgb16, Rgba16 };

// Number of samples (channels) a pixel has in a layout.
int layout_channels(PixelLayout layout);
// Bytes a sample takes: 1 or 2.
int layout_sample_bytes(PixelLayout layout);
// True for the layouts with an alpha channel.
bool layout_has_alpha(PixelLayout layout);

// A decoded picture in the decoder's own layout: width * height pixels, rows
// top to bottom, nothing between rows.
struct CodecImage {
    PixelLayout layout = PixelLayout::Rgb8;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes data;
};

// The picture as 8-bit RGBA (16-bit samples rounded to 8 bits, grey spread to
// red, green and blue, a missing alpha opaque).
Bytes to_rgba8(const CodecImage& image);

// The picture as 8-bit RGB flattened onto white: each channel becomes
// ((255 - a) * 255 + a * c + 127) / 255 for the pixel's alpha a.
DecodedImage flatten_onto_white(CodecImage image);

}  // namespace vt
