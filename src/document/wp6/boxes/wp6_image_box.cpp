/*
 * Turns a picture into a WP 6.0 graphics-box function plus three table packets, and turns such a
 * box back into a picture. Writing goes from the inside out: the image is interned first, then the
 * reference that holds its PID, then the style, and the function names the last two. Reading
 * follows the same chain from the function's PIDs through the reference to the image. The section
 * numbers and offsets at the top tie the reader to the layout that box_style writes, so a change
 * to one needs the other.
 */
#include "document/wp6/boxes/wp6_image_box.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "document/wp6/wp6_fault.hpp"
#include "document/wp6/wp6_function.hpp"
#include "document/wp6/wp6_vocabulary.hpp"

namespace vt {

namespace {

constexpr std::uint8_t kImageDataFlags = 0x00;
constexpr std::uint8_t kReferenceFlags = 0x01;
constexpr std::uint8_t kBoxStyleFlags = 0x01;
// The reader demands exactly this many sections, so box_style must write the same number.
constexpr std::size_t kStyleSections = 9;
constexpr std::size_t kSizeSection = 2;
constexpr std::size_t kSizeSectionLength = 16;
// Offsets within the section, after its length word. Each value takes two bytes, so the height at
// 14 ends exactly at the section's 16 bytes.
constexpr std::size_t kWidthInSizeSection = 11;
constexpr std::size_t kHeightInSizeSection = 14;
constexpr std::size_t kShapeSection = 3;

// Box data bytes 14..29, the same for every box of the program's style.
constexpr std::array<std::uint8_t, 16> kBoxFixedBytes = {0x14, 0x00, 0x10, 0x00, 0x00, 0x20, 0x0C, 0x00,
                                                         0x00, 0x20, 0x08, 0x00, 0x00, 0xC0, 0x01, 0x01};
constexpr std::size_t kBoxFixedAt = 14;

void append(Bytes& out, std::initializer_list<std::uint8_t> bytes) { out.insert(out.end(), bytes); }
void zeros(Bytes& out, std::size_t n) { out.insert(out.end(), n, 0x00); }

// The image PID lands at byte 2, where wp6_box_picture looks for it. The total is 6 bytes of
// words, 18 for the nine characters and 2 for the closing zero, 26 in all.
Bytes graphics_reference(std::uint16_t image_pid) {
    Bytes out;
    out.reserve(kWp6GraphicsReferenceSize);
    put_u16le(out, 1);
    put_u16le(out, image_pid);
    put_u16le(out, 1);
    for (const char c : std::string_view("IMAGE.WPG")) put_u16le(out, static_cast<std::uint8_t>(c));
    put_u16le(out, 0);
    return out;
}

// Each section's length word must equal the bytes appended after it, or style_sections loses its
// place in everything that follows. With the 4 leading bytes, the nine sections and their length
// words come to 125.
Bytes box_style(std::uint16_t width, std::uint16_t height) {
    Bytes out;
    out.reserve(kWp6BoxStyleSize);
    put_u16le(out, 0);
    put_u16le(out, kWp6BoxStyleSize - 4);
    put_u16le(out, 4);  // section 0
    zeros(out, 4);
    put_u16le(out, 1);  // section 1
    zeros(out, 1);
    put_u16le(out, kSizeSectionLength);  // section 2: the display size
    // These 11 bytes put the width at byte 11 of the section; the zero byte after the width puts
    // the height at 14. The second byte, 0x22, meets the reader's test, as 0x22 & 7 is 2.
    append(out, {0x00, 0x22, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00});
    put_u16le(out, width);
    zeros(out, 1);
    put_u16le(out, height);
    put_u16le(out, 61);  // section 3
    // The reader requires the second byte here to be 3.
    append(out, {0x00, 0x03, 0x0A});
    put_u16le(out, 56);
    zeros(out, 1);
    put_u16le(out, width);
    put_u16le(out, height);
    append(out, {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00});
    zeros(out, 12);
    append(out, {0x7F});
    zeros(out, 9);
    for (int i = 0; i < 5; ++i) append(out, {0x00, 0x00, 0xFF, 0xFF});
    put_u16le(out, 7);  // section 4
    zeros(out, 7);
    for (int i = 0; i < 2; ++i) {  // sections 5 and 6
        put_u16le(out, 5);
        append(out, {0x00, 0x02, 0x00, 0x00, 0x00});
    }
    put_u16le(out, 2);  // section 7
    append(out, {0x00, 0x06});
    put_u16le(out, 2);  // section 8
    zeros(out, 2);
    return out;
}

Bytes box_data(std::uint16_t width, std::uint16_t height) {
    // Parentheses matter here: they make 14 zero bytes, where braces would make a list of two
    // bytes.
    Bytes out(kBoxFixedAt, 0x00);
    out.reserve(kWp6BoxDataSize);
    out.insert(out.end(), kBoxFixedBytes.begin(), kBoxFixedBytes.end());
    put_u16le(out, width);
    put_u16le(out, height);
    put_u16le(out, 0);
    return out;
}

// The sections of a style packet from byte 4 on; none unless exactly nine
// fill it to its end.
std::optional<std::array<ByteView, kStyleSections>> style_sections(ByteView style) {
    // The views point into the style packet's own bytes and must not outlive them.
    std::array<ByteView, kStyleSections> sections;
    ByteReader reader(style, 4);
    std::size_t n = 0;
    while (!reader.at_end()) {
        // Data left after nine sections means a tenth, so the packet is refused before the array
        // is overrun.
        if (n == kStyleSections) return std::nullopt;
        const auto length = reader.u16();
        if (!length) return std::nullopt;
        const auto section = reader.take(*length);
        if (!section) return std::nullopt;
        sections[n++] = *section;
    }
    // A packet that ends early, even on a section boundary, is refused too.
    if (n != kStyleSections) return std::nullopt;
    return sections;
}

}  // namespace

std::expected<Bytes, WpFileError> write_wp6_image_box(const OriginalImage& picture, Wp6Resources& table) {
    auto wpg2 = original_wpg2_bytes(picture);
    // Both a failed conversion and an empty result count as a conversion fault.
    if (!wpg2 || !*wpg2) return std::unexpected(wp6_error(Wp6Fault::ImageConversion));
    // The reader takes no larger image data for a picture: a box holding
    // more would read back as a kept code, not as the picture.
    if ((*wpg2)->size() > kWp6MaxImageData) return std::unexpected(wp6_error(Wp6Fault::ImageDataTooLarge));
    const std::uint16_t width = picture.display_width();
    const std::uint16_t height = picture.display_height();
    // The image must be interned before the reference, whose bytes contain its PID. The size
    // limits were checked above, before the table is touched.
    auto image = intern_wp6_resource(table, kImageDataFlags, wp6::kImageDataPacket, **wpg2);
    if (!image) return std::unexpected(image.error());
    auto reference =
        intern_wp6_resource(table, kReferenceFlags, wp6::kGraphicsReferencePacket, graphics_reference(*image));
    if (!reference) return std::unexpected(reference.error());
    auto style = intern_wp6_resource(table, kBoxStyleFlags, wp6::kBoxStylePacket, box_style(width, height));
    if (!style) return std::unexpected(style.error());
    // The order is fixed: read_wp6_image_box takes the first PID as the style and the second as
    // the reference.
    const std::uint16_t pids[] = {*style, *reference};
    auto function = encode_wp6_function(wp6::kGraphicsBox, 0, pids, box_data(width, height));
    if (!function) return std::unexpected(wp6_error(function.error()));
    return std::move(*function);
}

bool wp6_box_function_matches(std::span<const std::uint16_t> pids, ByteView data) {
    // The length test comes first because the slices and indexes below rely on all 36 bytes. Bytes
    // 30 to 33, the display size, are not compared, so they may hold any value.
    if (pids.size() != 2 || data.size() != kWp6BoxDataSize) return false;
    const auto zero = [](std::uint8_t b) { return b == 0; };
    return std::ranges::all_of(data.first(kBoxFixedAt), zero) &&
           std::ranges::equal(data.subspan(kBoxFixedAt, kBoxFixedBytes.size()), kBoxFixedBytes) && data[34] == 0 &&
           data[35] == 0;
}

std::optional<OriginalImage> wp6_box_picture(std::uint16_t style_pid, std::uint16_t reference_pid,
                                             const Wp6Resources& table) {
    const Wp6Resource* style = table.find(style_pid);
    if (!style || style->packet_type != wp6::kBoxStylePacket || style->data.size() < 40 ||
        get_u16le(style->data.data()) != 0) {
        return std::nullopt;
    }
    const auto sections = style_sections(style->data);
    if (!sections) return std::nullopt;
    const ByteView size = (*sections)[kSizeSection];
    const ByteView shape = (*sections)[kShapeSection];
    // The exact length is tested before any byte is read, which also keeps the width and height
    // reads at 11 and 14 in range. Only the low three bits of byte 1 matter.
    if (size.size() != kSizeSectionLength || (size[1] & 7) != 2 || shape.size() < 2 || shape[1] != 3) {
        return std::nullopt;
    }

    const Wp6Resource* reference = table.find(reference_pid);
    if (!reference || reference->packet_type != wp6::kGraphicsReferencePacket || reference->data.size() < 8 ||
        get_u16le(&reference->data[0]) != 1 || get_u16le(&reference->data[4]) != 1) {
        return std::nullopt;
    }
    // The PID comes from the file and may name no packet or one of another type; either gives no
    // picture.
    const Wp6Resource* image = table.find(get_u16le(&reference->data[2]));
    if (!image || image->packet_type != wp6::kImageDataPacket || image->data.size() > kWp6MaxImageData) {
        return std::nullopt;
    }
    // The picture gets its own copy of the image data, so it does not depend on the table staying
    // alive. Its size comes from the style packet, not from the function's data.
    return new_original_image(std::make_shared<const Bytes>(image->data), get_u16le(&size[kWidthInSizeSection]),
                              get_u16le(&size[kHeightInSizeSection]));
}

std::optional<OriginalImage> read_wp6_image_box(std::span<const std::uint16_t> pids, ByteView data,
                                                const Wp6Resources& table) {
    if (!wp6_box_function_matches(pids, data)) return std::nullopt;
    // The match above guarantees two PIDs, so both indexes are valid.
    return wp6_box_picture(pids[0], pids[1], table);
}

}  // namespace vt
