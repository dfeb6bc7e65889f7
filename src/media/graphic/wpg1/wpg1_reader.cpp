/*
 * Decodes WPG bytes into an RGB raster, handing version 2 files to their own reader. For version 1
 * it walks the records from the offset in the header, keeping two pieces of state: the palette so
 * far and the picture, if one was found. A bitmap record is first run-length expanded to packed
 * rows, then each pixel is looked up in the palette as it stands at that moment, so the colour map
 * has to come first. The picture is returned only at an end record that closes the file exactly.
 */
#include "media/graphic/wpg1/wpg1_reader.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "media/graphic/image_limits.hpp"
#include "media/graphic/wpg2/wpg2_reader.hpp"
#include "media/graphic/wpg_number.hpp"
#include "media/graphic/wpg_signature.hpp"

namespace vt {
namespace {

constexpr std::string_view kDrawingMessage =
    "WPG vector, positioned, or multi-object drawing: native bytes retained; preview not implemented";

std::unexpected<IoError> fail(std::string_view message) {
    return std::unexpected(IoError::invalid_data(std::string(message)));
}

// A palette entry of this reader, separate from the vt::Rgb that has fields red, green and blue.
// Including that type's header here would make the plain name ambiguous in decode_wpg.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// Expands the run-length coded rows of a bitmap record into exactly
// row_size * height bytes. Run codes never cross the end of a row.
IoResult<Bytes> expand_rows(ByteView code, std::size_t row_size, std::size_t expected) {
    Bytes out;
    out.reserve(expected);
    std::size_t pos = 0;
    // At a row start this gives the full row size, not 0. A row size of 0 makes expected 0 too, so
    // the loop and this remainder are not reached.
    auto row_left = [&] { return row_size - out.size() % row_size; };
    while (out.size() < expected) {
        if (pos >= code.size()) return fail("Truncated WPG RLE");
        const std::uint8_t b = code[pos++];
        const std::size_t n = b & 0x7F;
        if (b >= 0x81) {
            if (row_left() < n) return fail("WPG run crosses row");
            if (pos >= code.size()) return fail("Truncated WPG run");
            out.insert(out.end(), n, code[pos++]);
        } else if (b >= 0x01 && b <= 0x7F) {
            if (row_left() < n) return fail("WPG run crosses row");
            if (code.size() - pos < n) return fail("Truncated WPG literal");
            const auto from = code.subspan(pos, n);
            out.insert(out.end(), from.begin(), from.end());
            pos += n;
        } else {
            if (pos >= code.size()) return fail("Truncated WPG repeat");
            const std::size_t k = code[pos++];
            if (k == 0) return fail("Empty WPG repeat");
            if (b == 0x80) {
                if (row_left() < k) return fail("WPG run crosses row");
                out.insert(out.end(), k, 0xFF);
            } else {
                const std::size_t size = out.size();
                // A repeat needs a complete row before it and must start on a row boundary. With
                // rows of 4 bytes and 8 written, k = 2 copies bytes 4 to 7 into 8 to 15 and needs
                // expected to be at least 16.
                if (size < row_size || size % row_size != 0 || k * row_size > expected - size)
                    return fail("Invalid WPG row repeat");
                const std::size_t start = size - row_size;
                // Resizing comes before the pointers are taken, as growth may move the buffer.
                out.resize(size + k * row_size);
                for (std::size_t i = 0; i < k; ++i)
                    std::memcpy(out.data() + size + i * row_size, out.data() + start, row_size);
            }
        }
    }
    if (pos != code.size()) return fail("Trailing WPG bitmap data");
    return out;
}

IoResult<DecodedImage> decode_bitmap(ByteView content, const std::vector<Rgb>& palette) {
    auto width = read_u16le(content, 0);
    auto height = read_u16le(content, 2);
    if (!width || !height) return fail("Truncated WPG");
    // The limits are checked before anything is sized from the width and height in the file.
    if (!image_size_within_limits(*width, *height)) return fail(kImageSizeLimitMessage);
    auto bits = read_u16le(content, 4);
    if (!bits) return fail("Truncated WPG");
    if (*bits != 1 && *bits != 2 && *bits != 4 && *bits != 8) return fail("Unsupported WPG bit depth");

    const std::size_t w = *width, h = *height, depth = *bits;
    // Rows are padded to whole bytes: 3 pixels of 4 bits take (12 + 7) / 8 = 2 bytes.
    const std::size_t row_size = (w * depth + 7) / 8;
    // The coded rows follow a 10-byte header whose last four bytes are not read. A shorter record
    // gives an empty view, which expand_rows reports as truncated if rows are expected.
    const ByteView code = content.size() > 10 ? content.subspan(10) : ByteView{};
    auto rows = expand_rows(code, row_size, row_size * h);
    if (!rows) return std::unexpected(rows.error());

    DecodedImage image;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.pixels.resize(w * h * 3);
    // Without a palette, one-bit images show 0 as black and 1 as white; deeper ones fail at the
    // lookup below.
    const bool black_and_white = depth == 1 && palette.empty();
    const unsigned mask = (1u << depth) - 1;
    std::uint8_t* dst = image.pixels.data();
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = rows->data() + y * row_size;
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t bit = x * depth;
            // The leftmost pixel sits in the highest bits. At depth 2, pixel 1 starts at bit 2 and
            // is shifted down by 8 - 2 - 2 = 4. The accepted depths divide 8, so no pixel spans
            // two bytes.
            const unsigned shift = static_cast<unsigned>(8 - depth - bit % 8);
            const unsigned value = (row[bit / 8] >> shift) & mask;
            Rgb c;
            if (black_and_white) {
                const std::uint8_t v = value ? 255 : 0;
                c = {v, v, v};
            } else {
                if (value >= palette.size()) return fail("WPG pixel has no palette entry");
                c = palette[value];
            }
            *dst++ = c.r;
            *dst++ = c.g;
            *dst++ = c.b;
        }
    }
    return image;
}

}  // namespace

IoResult<DecodedImage> decode_wpg(ByteView bytes) {
    if (bytes.size() >= 11 && bytes[10] == 2) return decode_wpg2(bytes);

    if (bytes.size() > kImageByteLimit || bytes.size() < 14 || !is_wpg(bytes) || bytes[9] != 0x16 ||
        bytes[10] != 0x01 || bytes[11] != 0x00 || bytes[12] != 0x00 || bytes[13] != 0x00)
        return fail("Not an unencrypted WPG 1 bitmap");

    const std::size_t size = bytes.size();
    const std::uint32_t first = get_u32le(bytes.data() + 4);
    if (first < 16 || first >= size) return fail("Invalid WPG offset");

    std::vector<Rgb> palette;
    std::optional<DecodedImage> picture;
    std::size_t p = first;
    for (;;) {
        if (p + 1 >= size) return fail("Truncated WPG record");
        const std::uint8_t type = bytes[p];
        auto length = parse_wpg_number(bytes, p + 1);
        if (!length) return fail("Truncated WPG");
        const std::size_t start = length->next;
        // Comparing with the bytes left, and not adding first, keeps a huge length from wrapping
        // around.
        if (length->value > size - start) return fail("Truncated WPG record");
        const std::size_t end = start + length->value;
        const ByteView content = bytes.subspan(start, length->value);

        switch (type) {
            case 0x0F:
                if (length->value != 6) return fail(kDrawingMessage);
                break;
            case 0x0E: {
                if (picture) return fail(kDrawingMessage);
                auto first_index = read_u16le(content, 0);
                auto count = read_u16le(content, 2);
                if (!first_index || !count) return fail("Truncated WPG");
                if (static_cast<std::size_t>(*first_index) + *count > 256 ||
                    length->value != 4 + 3 * static_cast<std::size_t>(*count))
                    return fail("Invalid WPG palette");
                // The colour map may fill just a range: first index 16 with count 16 gives 32
                // entries, and those below 16 stay as they were, or black if new.
                palette.resize(static_cast<std::size_t>(*first_index) + *count);
                for (std::size_t i = 0; i < *count; ++i) {
                    const std::uint8_t* e = content.data() + 4 + 3 * i;
                    palette[*first_index + i] = {e[0], e[1], e[2]};
                }
                break;
            }
            case 0x0B: {
                if (picture) return fail(kDrawingMessage);
                auto decoded = decode_bitmap(content, palette);
                if (!decoded) return std::unexpected(decoded.error());
                picture = std::move(*decoded);
                break;
            }
            case 0x10:
                if (length->value != 0) return fail(kDrawingMessage);
                // The end record must finish on the last byte of the file, so trailing data is
                // refused.
                if (end != size) return fail("Missing WPG end record or trailing data");
                if (!picture) return fail("WPG contains no supported bitmap");
                return std::move(*picture);
            default: return fail(kDrawingMessage);
        }
        if (end >= size) return fail("Missing WPG end record or trailing data");
        p = end;
    }
}

}  // namespace vt
