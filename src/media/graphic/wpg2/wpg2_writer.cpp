#include "media/graphic/wpg2/wpg2_writer.hpp"

#include "media/graphic/image_limits.hpp"
#include "media/graphic/wpg_number.hpp"

namespace vt {

IoResult<Bytes> encode_wpg2(ByteView pixels, std::uint32_t width, std::uint32_t height, std::uint16_t display_width,
                            std::uint16_t display_height) {
    if (!image_size_within_limits(width, height) || pixels.size() > kWpg2PixelByteBudget ||
        pixels.size() != 3 * std::size_t{width} * height)
        return std::unexpected(IoError::invalid_data("WPG2 bitmap exceeds the native image budget"));

    Bytes out;
    out.reserve(pixels.size() + 96);
    // Header: signature, first record at 26, product 1, file type 0x16,
    // version 2.0, no encryption, then 05 00 00 00, the file length (filled in
    // at the end) and 00 00.
    const std::uint8_t head[] = {0xFF, 0x57, 0x50, 0x43, 26, 0, 0, 0, 0x01, 0x16, 0x02, 0x00, 0,
                                 0,    0,    0,    0x05, 0,  0, 0, 0, 0,    0,    0,    0,    0};
    out.insert(out.end(), std::begin(head), std::end(head));

    // Start record: 1200 units per inch both ways, then the picture's bounds.
    out.insert(out.end(), {0x04, 0x01, 0x00, 23});
    put_u16le(out, 1200);
    put_u16le(out, 1200);
    out.push_back(0);
    for (std::uint16_t v : {std::uint16_t{0}, std::uint16_t{0}, display_width, display_height, std::uint16_t{0},
                            std::uint16_t{0}, display_width, display_height, std::uint16_t{0}})
        put_u16le(out, v);

    // Bitmap object record: its place and size on the page and 96 dpi.
    out.insert(out.end(), {0x04, 0x1B, 0x01, 14});
    for (std::uint16_t v : {std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}, display_width, display_height,
                            std::uint16_t{96}, std::uint16_t{96}})
        put_u16le(out, v);

    // Bitmap data record: pixel width, height, 8 bits a sample, the pixels.
    out.insert(out.end(), {0x04, 0x0E, 0x00});
    write_wpg_length(out, static_cast<std::uint32_t>(6 + pixels.size()));
    put_u16le(out, static_cast<std::uint16_t>(width));
    put_u16le(out, static_cast<std::uint16_t>(height));
    put_u16le(out, 8);
    out.insert(out.end(), pixels.begin(), pixels.end());

    out.insert(out.end(), {0x04, 0x02, 0x00, 0x00});
    set_u32le(out.data() + 20, static_cast<std::uint32_t>(out.size()));
    return out;
}

}  // namespace vt
