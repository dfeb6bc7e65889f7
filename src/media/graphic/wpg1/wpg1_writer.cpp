/*
 * Builds a WPG 1 file in memory by appending records to one buffer. The pixels are first reduced
 * to palette indices; then come the header, the start record, the colour map, the bitmap and the
 * end record. The colour map has to precede the bitmap, since decode_wpg refuses one that follows
 * it. One scratch buffer is cleared and reused for the content of each record that has any.
 */
#include "media/graphic/wpg1/wpg1_writer.hpp"

#include "media/graphic/image_limits.hpp"
#include "media/graphic/wpg1/palette.hpp"
#include "media/graphic/wpg_number.hpp"

namespace vt {

// content must not be a view into out, because appending may move that buffer.
void write_wpg_record(Bytes& out, std::uint8_t type, ByteView content) {
    out.push_back(type);
    write_wpg_length(out, static_cast<std::uint32_t>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
}

// Five bytes 7 7 7 9 9 become 0x83 7, then 2 9 9, as a pair is too short for a run. A run of 200
// splits into 127 (0xFF) and 73 (0xC9). Counts start at 1, so the codes 0x00 and 0x80, which
// expand_rows reads as repeats, are not produced.
void encode_wpg1_row(Bytes& out, ByteView row) {
    const std::size_t length = row.size();
    std::size_t i = 0;
    while (i < length) {
        std::size_t run = 1;
        while (run < 127 && i + run < length && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            out.push_back(static_cast<std::uint8_t>(0x80 + run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // A literal stops where a run of three equal bytes begins.
        std::size_t m = 1;
        // The first byte is taken unchecked, since the run test above has shown that no three
        // equal bytes start there.
        while (i + m < length && m < 127) {
            const std::size_t j = i + m;
            if (j + 2 < length && row[j] == row[j + 1] && row[j] == row[j + 2]) break;
            ++m;
        }
        out.push_back(static_cast<std::uint8_t>(m));
        out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(i),
                   row.begin() + static_cast<std::ptrdiff_t>(i + m));
        i += m;
    }
}

IoResult<Bytes> encode_wpg1(ByteView pixels, std::uint32_t width, std::uint32_t height, std::uint16_t display_width,
                            std::uint16_t display_height) {
    if (!image_size_within_limits(width, height))
        return std::unexpected(IoError::invalid_data(std::string(kImageSizeLimitMessage)));
    const std::size_t pixel_count = std::size_t{width} * height;
    // Short pixel data would give rows the bitmap record does not hold.
    if (pixels.size() / 3 < pixel_count)
        return std::unexpected(IoError::invalid_data("Image pixel data is shorter than its size"));

    // Pixel data beyond the stated size is cut off here, so it cannot add colours to the palette.
    const IndexedPixels indexed = choose_palette(pixels.first(pixel_count * 3));

    // The 0x10 at offset 4 is the little-endian position of the first record, right after these 16
    // bytes.
    const std::uint8_t head[] = {0xFF, 0x57, 0x50, 0x43, 0x10, 0, 0, 0, 0x01, 0x16, 0x01, 0x00, 0, 0, 0, 0};
    Bytes out(std::begin(head), std::end(head));

    Bytes content;
    content.push_back(0x01);  // version
    content.push_back(0x00);  // flags
    put_u16le(content, display_width);
    put_u16le(content, display_height);
    write_wpg_record(out, 0x0F, content);

    content.clear();
    put_u16le(content, 0);
    put_u16le(content, static_cast<std::uint16_t>(indexed.palette.size()));
    for (const auto& entry : indexed.palette) content.insert(content.end(), entry.begin(), entry.end());
    write_wpg_record(out, 0x0E, content);

    content.clear();
    content.reserve(10 + pixel_count + pixel_count / 64 + height);
    put_u16le(content, static_cast<std::uint16_t>(width));
    put_u16le(content, static_cast<std::uint16_t>(height));
    put_u16le(content, 8);
    put_u16le(content, 96);
    put_u16le(content, 96);
    const ByteView indices(indexed.indices);
    // Coding each row separately keeps runs inside it, as expand_rows demands.
    for (std::uint32_t y = 0; y < height; ++y) encode_wpg1_row(content, indices.subspan(std::size_t{y} * width, width));
    write_wpg_record(out, 0x0B, content);

    out.insert(out.end(), {0x10, 0x00});
    return out;
}

}  // namespace vt
