/*
 * Finds the orientation tag in EXIF data and rearranges a decoded picture's pixels to match it.
 * The APP1 entry point strips the prefix and hands the rest to the TIFF parser, whose result is
 * meant for apply_orientation. Parsing reports no errors: whatever it cannot read becomes 1, which
 * leaves the picture as it is.
 */
#include "media/graphic/exif_orientation.hpp"

#include <cstring>

namespace vt {
namespace {

// Reads little-endian and swaps when the block is big-endian; an empty result from the read is
// passed on, which lets the parser stop on truncated data.
std::optional<std::uint16_t> tiff_u16(ByteView data, std::size_t offset, bool big_endian) {
    auto v = read_u16le(data, offset);
    if (!v) return std::nullopt;
    // The shift works on an int, so the cast must drop the bits above 16: 0x0112 becomes 0x11201,
    // then 0x1201.
    if (big_endian) return static_cast<std::uint16_t>((*v >> 8) | (*v << 8));
    return v;
}

std::optional<std::uint32_t> tiff_u32(ByteView data, std::size_t offset, bool big_endian) {
    auto v = read_u32le(data, offset);
    if (!v) return std::nullopt;
    if (big_endian) return __builtin_bswap32(*v);
    return v;
}

}  // namespace

ExifOrientation exif_orientation_of_tiff(ByteView tiff) {
    if (tiff.size() < 8) return 1;
    bool big_endian;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        big_endian = false;
    } else if (tiff[0] == 'M' && tiff[1] == 'M') {
        big_endian = true;
    } else {
        return 1;
    }
    // An empty optional also compares unequal to 42, so a failed read leaves here as well.
    if (tiff_u16(tiff, 2, big_endian) != 42) return 1;
    auto ifd = tiff_u32(tiff, 4, big_endian);
    if (!ifd) return 1;
    auto entries = tiff_u16(tiff, *ifd, big_endian);
    if (!entries) return 1;
    for (std::size_t i = 0; i < *entries; ++i) {
        // A 2-byte entry count precedes the 12-byte entries: with the directory at 8, entry 1
        // starts at 8 + 2 + 12 = 22. Within an entry the type is at 2, the count at 4 and the
        // value at 8.
        const std::size_t entry = std::size_t{*ifd} + 2 + 12 * i;
        auto tag = tiff_u16(tiff, entry, big_endian);
        if (!tag) return 1;
        if (*tag != 0x0112) continue;
        auto type = tiff_u16(tiff, entry + 2, big_endian);
        auto count = tiff_u32(tiff, entry + 4, big_endian);
        auto value = tiff_u16(tiff, entry + 8, big_endian);
        // A SHORT (type 3) holding one value, stored in the entry itself.
        if (type != 3 || !count || *count < 1 || !value) return 1;
        // The first entry with the tag decides; later duplicates are not looked at.
        return (*value >= 1 && *value <= 8) ? *value : 1;
    }
    return 1;
}

ExifOrientation exif_orientation_of_app1(ByteView segment) {
    static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    // The length is tested first, so memcmp never reads past a short segment.
    if (segment.size() < sizeof kExif || std::memcmp(segment.data(), kExif, sizeof kExif) != 0) return 1;
    return exif_orientation_of_tiff(segment.subspan(sizeof kExif));
}

// Walks the output and fetches the source pixel for each place, so every output pixel is written
// exactly once. Orientation 1 and values out of range return the picture untouched.
CodecImage apply_orientation(CodecImage image, ExifOrientation orientation) {
    if (orientation < 2 || orientation > 8) return image;
    const std::size_t w = image.width, h = image.height;
    const std::size_t pixel =
        static_cast<std::size_t>(layout_channels(image.layout) * layout_sample_bytes(image.layout));
    const bool swap = orientation >= 5;
    const std::size_t out_w = swap ? h : w;
    const std::size_t out_h = swap ? w : h;
    Bytes out(image.data.size());
    for (std::size_t oy = 0; oy < out_h; ++oy) {
        for (std::size_t ox = 0; ox < out_w; ++ox) {
            std::size_t sx = 0, sy = 0;
            switch (orientation) {
                case 2:
                    sx = w - 1 - ox;
                    sy = oy;
                    break;
                case 3:
                    sx = w - 1 - ox;
                    sy = h - 1 - oy;
                    break;
                case 4:
                    sx = ox;
                    sy = h - 1 - oy;
                    break;
                case 5:
                    sx = oy;
                    sy = ox;
                    break;
                // For a source 3 wide and 2 high the output is 2 by 3: its top left comes from
                // source (0, 1), the bottom left, and its top right from source (0, 0), which is a
                // clockwise quarter turn.
                case 6:
                    sx = oy;
                    sy = h - 1 - ox;
                    break;
                case 7:
                    sx = w - 1 - oy;
                    sy = h - 1 - ox;
                    break;
                case 8:
                    sx = w - 1 - oy;
                    sy = ox;
                    break;
            }
            // Rows are out_w pixels long in the output but w in the source. Whole pixels are
            // copied as bytes, so the layout does not change.
            std::memcpy(out.data() + (oy * out_w + ox) * pixel, image.data.data() + (sy * w + sx) * pixel, pixel);
        }
    }
    image.data = std::move(out);
    image.width = static_cast<std::uint32_t>(out_w);
    image.height = static_cast<std::uint32_t>(out_h);
    return image;
}

}  // namespace vt
