/*
 * Reads the one WPG 2 form it accepts: start, bitmap object, bitmap data and end records, in that
 * order. decode_wpg2 checks the header, then loops over records; read_record finds the bounds of
 * each, and a step variable says which one must come next. A record that does not fit the current
 * step ends decoding with an error. The picture is filled at the data step but returned only once
 * the end record has been checked.
 */
#include "media/graphic/wpg2/wpg2_reader.hpp"

#include "media/graphic/image_limits.hpp"
#include "media/graphic/wpg_number.hpp"
#include "media/graphic/wpg_signature.hpp"

namespace vt {
namespace {

constexpr std::string_view kShapeMessage = "WPG2 preview supports a single untransformed RGB24 bitmap";

std::unexpected<IoError> fail(std::string_view message) {
    return std::unexpected(IoError::invalid_data(std::string(message)));
}

// The content is a view into the input, so it lives no longer than those bytes. The end is an
// offset from the start of the file, where the next record begins.
struct Wpg2Record {
    std::uint8_t type = 0;
    std::uint32_t extension = 0;
    ByteView content;
    std::size_t end = 0;
};

IoResult<Wpg2Record> read_record(ByteView bytes, std::size_t p) {
    // A leading byte (written as 0x04, not read), the type, the extension
    // number and the content length.
    if (p + 1 >= bytes.size()) return fail("Truncated WPG2 record header");
    Wpg2Record record;
    record.type = bytes[p + 1];
    auto extension = read_wpg_length(bytes, p + 2);
    if (!extension) return std::unexpected(extension.error());
    auto length = read_wpg_length(bytes, extension->next);
    if (!length) return std::unexpected(length.error());
    const auto start = static_cast<std::uint32_t>(length->next);
    // The sum is checked for 32-bit overflow before it is compared with the file size; a wrapped
    // sum could look small enough to pass.
    auto end = checked_add<std::uint32_t>(start, length->value);
    if (!end) return fail("WPG2 length overflow");
    if (*end > bytes.size()) return fail("Truncated WPG2 record");
    record.extension = extension->value;
    record.content = bytes.subspan(start, length->value);
    record.end = *end;
    return record;
}

}  // namespace

IoResult<DecodedImage> decode_wpg2(ByteView bytes) {
    const std::size_t size = bytes.size();
    if (size < 16 || size > kImageByteLimit || !is_wpg(bytes) || bytes[8] != 0x01 || bytes[9] != 0x16 ||
        bytes[10] != 0x02 || bytes[11] != 0x00 || get_u16le(bytes.data() + 12) != 0)
        return fail("Unsupported WPG2 header");

    const std::uint32_t first = get_u32le(bytes.data() + 4);
    // An offset equal to the file size passes here and is reported as an incomplete bitmap in the
    // loop.
    if (first < 16 || first > size) return fail("Invalid WPG2 data offset");

    enum class Step { Start, Object, Data, End };
    Step step = Step::Start;
    DecodedImage image;
    std::size_t p = first;
    for (;;) {
        if (p >= size) return fail("Incomplete WPG2 bitmap");
        auto record = read_record(bytes, p);
        if (!record) return std::unexpected(record.error());
        const ByteView c = record->content;
        switch (step) {
            case Step::Start:
                // The 23 bytes match what encode_wpg2 writes: two 16-bit units, a zero byte and
                // nine 16-bit values. Longer content is accepted and the values are not used.
                if (record->type != 0x01 || record->extension != 0 || c.size() < 23 || c[4] != 0)
                    return fail(kShapeMessage);
                step = Step::Object;
                break;
            case Step::Object:
                // Seven 16-bit values, of which just the first is checked; the place and size on
                // the page do not affect the raster.
                if (record->type != 0x1B || record->extension != 1 || c.size() != 14 || get_u16le(c.data()) != 0)
                    return fail(kShapeMessage);
                step = Step::Data;
                break;
            case Step::Data: {
                if (record->type != 0x0E || record->extension != 0 || c.size() < 6 || get_u16le(c.data() + 4) != 8)
                    return fail(kShapeMessage);
                const std::uint32_t w = get_u16le(c.data());
                const std::uint32_t h = get_u16le(c.data() + 2);
                // The length must match exactly, with no row padding: 2 x 2 pixels need 6 + 12 =
                // 18 bytes. Multiplying as size_t keeps the product out of 32-bit arithmetic where
                // size_t is wider.
                if (!image_size_within_limits(w, h) || c.size() != 6 + 3 * std::size_t{w} * h)
                    return fail("Invalid WPG2 bitmap dimensions");
                image.width = w;
                image.height = h;
                image.pixels.assign(c.begin() + 6, c.end());
                step = Step::End;
                break;
            }
            case Step::End:
                if (record->type != 0x02 || record->extension != 0 || !c.empty() || record->end != size)
                    return fail(kShapeMessage);
                return image;
        }
        p = record->end;
    }
}

}  // namespace vt
