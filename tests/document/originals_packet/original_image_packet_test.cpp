/*
 * Builds original-image packets by hand and checks the reader and the writer against them. A
 * packet ties an original to a native picture by position and by a fingerprint of the native
 * bytes, so the reader can drop an entry whose picture has changed while still treating damage to
 * the packet as an error. packet_header and add_entry lay out the bytes without using the writer,
 * which lets the tests forge broken packets and compare saved ones byte for byte. The last test
 * joins an original to a graphic's existing bytes, which then serve as its rendition.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/originals_packet/original_image_packet.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/prefix/prefix_packet.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "media/graphic/originals/fingerprint.hpp"
#include "media/graphic/png_encoder.hpp"
#include "media/graphic/wpg1/wpg1_writer.hpp"
#include "media/graphic/wpg2/wpg2_writer.hpp"

namespace vt {
namespace {

// Twelve equal bytes make a 2 by 2 RGB picture. Tests rely on different shades giving different
// encoded bytes, and so different fingerprints.
Bytes pixels(std::uint8_t shade) { return Bytes(2 * 2 * 3, shade); }
Bytes png(std::uint8_t shade) { return encode_rgb_png(pixels(shade), 2, 2); }
Bytes wpg1(std::uint8_t shade) { return encode_wpg1(pixels(shade), 2, 2, 100, 100).value(); }
Bytes wpg2(std::uint8_t shade) { return encode_wpg2(pixels(shade), 2, 2, 100, 100).value(); }

SharedBytes shared(Bytes b) { return std::make_shared<const Bytes>(std::move(b)); }
OriginalImage picture(Bytes b) { return new_original_image(shared(std::move(b)), 1200, 1200); }

void append_fingerprint(Bytes& out, ByteView data) {
    const auto stored = fingerprint_bytes(fingerprint_128(data));
    out.insert(out.end(), stored.begin(), stored.end());
}

// Twelve bytes: the magic, version 1 and the count, both numbers little-endian. The count is not
// tied to the entries added later, so a test can announce entries that never follow.
Bytes packet_header(std::uint32_t count) {
    Bytes p = {'V', 'T', 'O', 'B'};
    put_u32le(p, 1);
    put_u32le(p, count);
    return p;
}

// Forty bytes come before the original: index, length and two 16-byte fingerprints, native first.
// An 80-byte original therefore takes 120 bytes. The native picture itself is not stored, so
// passing other native bytes here makes a stale entry.
void add_entry(Bytes& p, std::uint32_t index, ByteView native, ByteView original) {
    put_u32le(p, index);
    put_u32le(p, static_cast<std::uint32_t>(original.size()));
    append_fingerprint(p, native);
    append_fingerprint(p, original);
    p.insert(p.end(), original.begin(), original.end());
}

std::optional<PrefixIndexEntry> packet_entry(const WpFile& file) {
    for (const auto& e : file.index.entries) {
        if (e.packet_type == kOriginalImagePacket) return e;
    }
    return std::nullopt;
}

WpFile file_with_packet(const Bytes& packet) {
    const PrefixPacket put[] = {{kOriginalImagePacket, packet}};
    return rewrite_prefix(blank_ru51_file(), put, {}).value();
}

// Turns a parse result into one string to compare, with "ok" for success. A failure must also be
// of kind InvalidData, checked here so that the cases need not repeat it.
std::string read_error(ByteView packet, std::span<const NativePicture> natives) {
    const auto slots = parse_original_image_packet(packet, natives);
    if (slots) return "ok";
    EXPECT_EQ(slots.error().kind, IoErrorKind::InvalidData);
    return slots.error().message;
}

TEST(OriginalImagePacketReading, BindsByPositionAndFingerprint) {
    const std::vector<NativePicture> natives = {shared(wpg1(10)), shared(wpg1(20)), shared(wpg1(30))};
    const Bytes a = png(1);
    const Bytes b = png(2);
    const Bytes c = png(3);
    // The count covers all four entries, the two skipped ones included. Entries may come out of
    // picture order: index 1 is stored before index 0.
    Bytes p = packet_header(4);
    add_entry(p, 1, *natives[1], a);  // bound
    add_entry(p, 2, wpg1(99), b);     // native replaced by another program: stale, skipped
    add_entry(p, 7, *natives[0], c);  // no such picture: skipped
    add_entry(p, 0, *natives[0], c);  // bound
    const auto slots = parse_original_image_packet(p, natives);
    ASSERT_TRUE(slots.has_value());
    // One slot per native picture, whatever the number of entries; a slot stays empty when nothing
    // binds to it.
    ASSERT_EQ(slots->size(), 3u);
    ASSERT_TRUE((*slots)[0] && (*slots)[1]);
    EXPECT_EQ(*(*slots)[0], c);
    EXPECT_EQ(*(*slots)[1], a);
    EXPECT_FALSE((*slots)[2]);

    // Through the file's prefix, and with no packet at all.
    const auto from_file = read_original_images(file_with_packet(p), natives);
    ASSERT_TRUE(from_file.has_value());
    EXPECT_EQ(*(*from_file)[1], a);
    const auto none = read_original_images(blank_ru51_file(), natives);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->size(), 3u);
    EXPECT_FALSE((*none)[0] || (*none)[1] || (*none)[2]);

    // An index entry that points outside the file counts as no packet, for
    // the reader and for a strict save alike.
    WpFile outside = blank_ru51_file();
    outside.index.entries.push_back({kOriginalImagePacket, 100, 5000});
    const auto ignored = read_original_images(outside, natives);
    ASSERT_TRUE(ignored.has_value());
    EXPECT_FALSE((*ignored)[0] || (*ignored)[1] || (*ignored)[2]);
    // The expected result is the whole input file, so the strict save must leave even the bad
    // index entry in place.
    EXPECT_EQ(write_original_images(outside, {}, true).value(), outside);

    // Both entries carry the right native fingerprint, so either alone would bind; the second
    // claim on picture 1 fails the whole packet instead of replacing the first.
    Bytes twice = packet_header(2);
    add_entry(twice, 1, *natives[1], a);
    add_entry(twice, 1, *natives[1], b);
    EXPECT_EQ(read_error(twice, natives), "Duplicate original-image binding");
}

TEST(OriginalImagePacketReading, RefusesDamage) {
    const std::vector<NativePicture> natives = {shared(wpg1(10))};
    const Bytes original = png(5);
    Bytes good = packet_header(1);
    add_entry(good, 0, *natives[0], original);
    ASSERT_EQ(read_error(good, natives), "ok");

    // A packet without entries is valid at 12 bytes; a thirteenth byte already counts as trailing
    // data.
    const Bytes empty = packet_header(0);
    EXPECT_EQ(read_error(empty, natives), "ok");
    Bytes thirteen = empty;
    thirteen.push_back(0);
    EXPECT_EQ(read_error(thirteen, natives), "Trailing original-image data");

    Bytes changed = good;
    // The last byte belongs to the original, whose stored fingerprint no longer matches. Unlike a
    // native mismatch, which skips the entry, this is an error.
    changed.back() ^= 0x01;
    Bytes bad_magic = good;
    bad_magic[3] = 'X';
    Bytes bad_version = good;
    bad_version[4] = 2;
    // No entries follow, so the expected message shows that the count is checked before the first
    // entry is read.
    Bytes many = packet_header(2049);
    Bytes big = packet_header(1);
    put_u32le(big, 0);
    // One byte over 16 MiB, with the 32 fingerprint bytes present but no original behind them. The
    // length must be refused before the data is looked for, or the message would be about
    // truncation.
    put_u32le(big, (16u << 20) + 1);
    big.resize(big.size() + 32, 0);
    Bytes trailing = good;
    trailing.push_back(0);

    struct Case {
        Bytes packet;
        std::string message;
    };
    // Each cut falls one byte short of a boundary: 11 of the 12 header bytes, 7 of the 8 for index
    // and length, 39 of the 40 before the original, and the original less its last byte.
    const Case cases[] = {
        {Bytes(good.begin(), good.begin() + 11), "Invalid VTOB original-image packet"},
        {bad_magic, "Invalid VTOB original-image packet"},
        {bad_version, "Invalid VTOB original-image packet"},
        {many, "Too many original images"},
        {Bytes(good.begin(), good.begin() + 12 + 7), "Truncated original-image header"},
        {Bytes(good.begin(), good.begin() + 12 + 39), "Truncated image fingerprint"},
        {big, "Original image exceeds resource budget"},
        {Bytes(good.begin(), good.end() - 1), "Truncated original image"},
        {changed, "Original image checksum mismatch"},
        {trailing, "Trailing original-image data"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_error(c.packet, natives), c.message);

    // A damaged packet fails the read through the file too.
    EXPECT_FALSE(read_original_images(file_with_packet(changed), natives).has_value());
}

TEST(OriginalImagePacketWriting, WritesAnEntryForEachImportedPicture) {
    const Bytes native0 = wpg1(40);
    const Bytes original = png(7);
    const std::vector<OriginalImage> pictures = {picture(native0), picture(original)};
    // The entry must hold the fingerprint of these converted WPG 1 bytes, not of the PNG, since
    // they are the native picture that the later read compares.
    const SharedBytes rendition = original_wpg1_bytes(pictures[1]).value();

    auto written = write_original_images(blank_ru51_file(), pictures, false);
    ASSERT_TRUE(written.has_value());
    const auto entry = packet_entry(*written);
    ASSERT_TRUE(entry.has_value());
    // One entry for two pictures: the WPG 1 picture at 0 needs none but still counts as a
    // position, so the PNG keeps index 1.
    Bytes expected = packet_header(1);
    add_entry(expected, 1, *rendition, original);
    EXPECT_EQ(Bytes(written->bytes.begin() + entry->offset, written->bytes.begin() + entry->offset + entry->length),
              expected);
    EXPECT_EQ(build_original_image_packet(pictures).value(), expected);

    // Read back against the native pictures the save wrote, the PNG returns.
    const std::vector<NativePicture> natives = {shared(native0), rendition};
    const auto slots = read_original_images(*written, natives);
    ASSERT_TRUE(slots.has_value());
    EXPECT_FALSE((*slots)[0]);
    ASSERT_TRUE((*slots)[1]);
    EXPECT_EQ(*(*slots)[1], original);

    // The same pictures again: no rewrite.
    auto again = write_original_images(*written, pictures, false);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *written);
}

TEST(OriginalImagePacketWriting, LeavesFilesAloneOrRemovesThePacket) {
    const std::vector<OriginalImage> only_wpg1 = {picture(wpg1(1)), picture(wpg1(2))};
    const WpFile blank = blank_ru51_file();
    EXPECT_EQ(write_original_images(blank, only_wpg1, false).value(), blank);
    EXPECT_EQ(write_original_images(blank, {}, false).value(), blank);

    const std::vector<OriginalImage> with_png = {picture(png(9))};
    const WpFile with_packet = write_original_images(blank, with_png, false).value();
    const auto entry = packet_entry(with_packet);
    ASSERT_TRUE(entry.has_value());

    // Strict saves strip the packet; without one they change nothing.
    const WpFile stripped = write_original_images(with_packet, with_png, true).value();
    EXPECT_FALSE(packet_entry(stripped).has_value());
    // Dropping the index entry is not enough: the packet's old bytes must be zeroed too, or the
    // original would remain in the file.
    for (std::uint32_t i = 0; i < entry->length; ++i) ASSERT_EQ(stripped.bytes[entry->offset + i], 0) << i;
    EXPECT_EQ(write_original_images(blank, with_png, true).value(), blank);

    // The imported pictures were deleted: the packet goes.
    const WpFile removed = write_original_images(with_packet, only_wpg1, false).value();
    EXPECT_FALSE(packet_entry(removed).has_value());

    // WPG 2 pictures need an entry, WPG 1 ones do not.
    EXPECT_TRUE(needs_original_entry(wpg2(3)));
    EXPECT_TRUE(needs_original_entry(png(3)));
    EXPECT_FALSE(needs_original_entry(wpg1(3)));
    const WpFile with_wpg2 = write_original_images(blank, std::vector<OriginalImage>{picture(wpg2(4))}, false).value();
    EXPECT_TRUE(packet_entry(with_wpg2).has_value());
}

TEST(OriginalImagePacketWriting, UnconvertiblePictureFailsTheWrite) {
    const std::vector<OriginalImage> broken = {picture(Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'})};
    const auto result = write_original_images(blank_ru51_file(), broken, false);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), WpFileError::prefix_rewrite("cannot convert original image to WPG"));
}

// The writer keeps to the reader's limits, so a saved packet always reads
// back instead of losing every original on the next open.
TEST(OriginalImagePacketWriting, RefusesWhatTheReaderWouldRefuse) {
    const OriginalImage one = picture(png(5));
    const std::vector<OriginalImage> at_limit(kMaxOriginalImages, one);
    EXPECT_TRUE(build_original_image_packet(at_limit).has_value());
    const std::vector<OriginalImage> too_many(kMaxOriginalImages + 1, one);
    EXPECT_EQ(build_original_image_packet(too_many).error(),
              WpFileError::prefix_rewrite("original image budget exceeded"));

    // These bytes are no image at all, so the budget message shows that the length is checked
    // before a conversion can fail.
    const std::vector<OriginalImage> too_big = {picture(Bytes(kMaxOriginalImageLength + 1, 'x'))};
    EXPECT_EQ(build_original_image_packet(too_big).error(),
              WpFileError::prefix_rewrite("original image budget exceeded"));
}

TEST(OriginalImageForGraphic, ThePicturesOwnBytesBecomeTheRendition) {
    const Bytes native = wpg1(50);
    OriginalImage from_box = picture(native);
    // Differs from the size given in picture(), so the checks below can tell a size taken over
    // from the box from a default one.
    from_box.set_display_size(2400, 1800);
    const Bytes original = png(60);
    const auto image = original_image_for_graphic(from_box, original);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(*image->bytes(), original);
    EXPECT_EQ(image->display_width(), 2400);
    EXPECT_EQ(image->display_height(), 1800);
    const auto rendition = original_wpg1_bytes(*image);
    ASSERT_TRUE(rendition.has_value());
    EXPECT_EQ(rendition->get(), from_box.bytes().get());  // exactly those bytes, not a conversion

    // A WP 6.0 box's WPG 2 data becomes the WPG 2 rendition.
    const OriginalImage wp6_box = picture(wpg2(70));
    const auto from_wp6 = original_image_for_graphic(wp6_box, original);
    ASSERT_TRUE(from_wp6.has_value());
    EXPECT_EQ(original_wpg2_bytes(*from_wp6).value().get(), wp6_box.bytes().get());

    // A WPG 2 original is accepted, a WPG 1 original refused.
    EXPECT_TRUE(original_image_for_graphic(from_box, wpg2(80)).has_value());
    const auto refused = original_image_for_graphic(from_box, wpg1(90));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), IoError::invalid_data("Expected an original PNG/JPEG or WPG2 object"));
}

}  // namespace
}  // namespace vt
