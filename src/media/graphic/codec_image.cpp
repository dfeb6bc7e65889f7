/*
 * Converts pictures from the layouts the decoders deliver into 8-bit RGBA with alpha kept, or
 * 8-bit RGB blended onto white. The conversions find samples through the layout helpers, so a new
 * layout has to be entered there first. Flattening copies or spreads the opaque 8-bit layouts
 * directly and sends the others through the RGBA form.
 */
#include "media/graphic/codec_image.hpp"

#include <cstring>

namespace vt {

int layout_channels(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Gray8:
        case PixelLayout::Gray16: return 1;
        case PixelLayout::GrayAlpha8:
        case PixelLayout::GrayAlpha16: return 2;
        case PixelLayout::Rgb8:
        case PixelLayout::Rgb16: return 3;
        case PixelLayout::Rgba8:
        case PixelLayout::Rgba16: return 4;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn about a layout left out.
    return 3;
}

int layout_sample_bytes(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Gray16:
        case PixelLayout::GrayAlpha16:
        case PixelLayout::Rgb16:
        case PixelLayout::Rgba16: return 2;
        // A new 16-bit layout must be listed above, or it would be read as single bytes.
        default: return 1;
    }
}

bool layout_has_alpha(PixelLayout layout) {
    const int channels = layout_channels(layout);
    return channels == 2 || channels == 4;
}

// The data must hold width * height whole pixels, since the loop takes its bounds from the two
// sides and not from the buffer's size.
Bytes to_rgba8(const CodecImage& image) {
    const std::size_t count = std::size_t{image.width} * image.height;
    const auto channels = static_cast<std::size_t>(layout_channels(image.layout));
    const bool wide = layout_sample_bytes(image.layout) == 2;
    Bytes out(count * 4);
    const std::uint8_t* src = image.data.data();
    auto sample = [&](std::size_t index) -> std::uint8_t {
        if (!wide) return src[index];
        std::uint16_t v;
        // Copied byte by byte because the buffer promises no 16-bit alignment; index counts
        // samples, so the byte offset is twice that.
        std::memcpy(&v, src + 2 * index, 2);
        // Adding 32767, half the divisor, rounds to nearest: 128 gives 65407 / 65535 = 0, 129
        // gives 65662 / 65535 = 1, and 65535 gives 255.
        return static_cast<std::uint8_t>((std::uint32_t{v} * 255 + 32767) / 65535);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t base = i * channels;
        std::uint8_t* d = out.data() + 4 * i;
        switch (channels) {
            case 1:
                d[0] = d[1] = d[2] = sample(base);
                d[3] = 255;
                break;
            case 2:
                d[0] = d[1] = d[2] = sample(base);
                d[3] = sample(base + 1);
                break;
            case 3:
                d[0] = sample(base);
                d[1] = sample(base + 1);
                d[2] = sample(base + 2);
                d[3] = 255;
                break;
            default:
                d[0] = sample(base);
                d[1] = sample(base + 1);
                d[2] = sample(base + 2);
                d[3] = sample(base + 3);
                break;
        }
    }
    return out;
}

DecodedImage flatten_onto_white(CodecImage image) {
    // Opaque 8-bit pictures need no blending: white * 0 + c * 255 over 255 is c.
    if (image.layout == PixelLayout::Rgb8) return {std::move(image.data), image.width, image.height};
    if (image.layout == PixelLayout::Gray8) {
        DecodedImage out{Bytes(image.data.size() * 3), image.width, image.height};
        for (std::size_t i = 0; i < image.data.size(); ++i)
            out.pixels[3 * i] = out.pixels[3 * i + 1] = out.pixels[3 * i + 2] = image.data[i];
        return out;
    }
    // Opaque 16-bit layouts come this way too: their alpha becomes 255, which leaves the colour
    // unchanged in the blend.
    const Bytes rgba = to_rgba8(image);
    const std::size_t count = rgba.size() / 4;
    DecodedImage out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t a = rgba[4 * i + 3];
        // The 127 rounds to nearest: black at alpha 128 gives (127 * 255 + 0 + 127) / 255 = 127.
        for (std::size_t c = 0; c < 3; ++c)
            out.pixels[3 * i + c] = static_cast<std::uint8_t>(((255 - a) * 255 + a * rgba[4 * i + c] + 127) / 255);
    }
    return out;
}

}  // namespace vt
