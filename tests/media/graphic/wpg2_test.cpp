/*
 * Checks the WPG2 writer byte for byte and the WPG2 reader against damaged input. The writer tests
 * compare a one-pixel file with its full expected bytes, decode a 2048 x 2048 picture back, and
 * try sizes that must be refused. The reader tests build files from small helpers: record() frames
 * content, wpg2_file() puts records behind a header taken from the writer, and start(), object(),
 * data() and end() give the accepted sequence. Each damaged case departs from that sequence or
 * from the header, and must fail with its own message and InvalidData.
 */
#include <gtest/gtest.h>

#include "media/graphic/wpg1/wpg1_reader.hpp"
#include "media/graphic/wpg2/wpg2_reader.hpp"
#include "media/graphic/wpg2/wpg2_writer.hpp"
#include "media/graphic/wpg_number.hpp"
#include "support/test_support.hpp"
#include "wpg_test_files.hpp"

namespace vt {
namespace {

using test::bytes_of;
using test::concat;

// The reader's one answer to records that are framed correctly but have the wrong order,
// extension, size or depth. Broken framing, a bad header and wrong dimensions have messages of
// their own.
constexpr const char* kShape = "WPG2 preview supports a single untransformed RGB24 bitmap";

Bytes white_pixel_file() {
    auto file = encode_wpg2(bytes_of({255, 255, 255}), 1, 1, 13, 13);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. The empty
    // fallback below lets the calling test go on to fail in its own comparison instead of reading
    // a missing value.
    EXPECT_TRUE(file.has_value());
    return file.value_or(Bytes{});
}

TEST(Wpg2WriterTest, WritesTheOnePixelExampleExactly) {
    // One part per record after the 26-byte header: 26 + 27 + 18 + 13 + 4 = 88 bytes. Byte 4 holds
    // 26, the offset of the first record, and byte 20 holds 0x58 = 88, the file size. Every record
    // starts with a leading byte, its type, its extension and its content length.
    const Bytes expected = concat({
        bytes_of({0xFF, 0x57, 0x50, 0x43, 26, 0, 0, 0,    0x01, 0x16, 0x02, 0x00, 0,
                  0,    0,    0,    0x05, 0,  0, 0, 0x58, 0,    0,    0,    0,    0}),
        bytes_of({0x04, 0x01, 0x00, 0x17, 0xB0, 0x04, 0xB0, 0x04, 0x00, 0,    0, 0, 0, 0x0D,
                  0,    0x0D, 0,    0,    0,    0,    0,    0x0D, 0,    0x0D, 0, 0, 0}),
        bytes_of({0x04, 0x1B, 0x01, 0x0E, 0, 0, 0, 0, 0, 0, 0x0D, 0, 0x0D, 0, 0x60, 0, 0x60, 0}),
        bytes_of({0x04, 0x0E, 0x00, 0x09, 0x01, 0x00, 0x01, 0x00, 0x08, 0x00, 0xFF, 0xFF, 0xFF}),
        bytes_of({0x04, 0x02, 0x00, 0x00}),
    });
    ASSERT_EQ(expected.size(), 88u);
    EXPECT_EQ(white_pixel_file(), expected);
    auto back = decode_wpg(white_pixel_file());
    ASSERT_TRUE(back.has_value()) << back.error().message;
    EXPECT_EQ(back->width, 1u);
    EXPECT_EQ(back->height, 1u);
    EXPECT_EQ(back->pixels, bytes_of({255, 255, 255}));
}

TEST(Wpg2WriterTest, LargePicturesAndTheBudget) {
    // 2048 x 2048: 12 MiB of pixels, the five-byte length FF C0 80 06 00.
    const Bytes pixels(2048u * 2048u * 3u, 0x5A);
    auto file = encode_wpg2(pixels, 2048, 2048, 100, 100);
    ASSERT_TRUE(file.has_value());
    // The bitmap record starts at 26 + 27 + 18 = 71. Its content is 6 head bytes plus 12,582,912
    // pixel bytes, which is 0xC00006. After the FF come two little-endian words, high word first:
    // 0x80C0, whose top bit marks the long form and leaves 0x00C0, then 0x0006.
    EXPECT_EQ(Bytes(file->begin() + 71, file->begin() + 79),
              bytes_of({0x04, 0x0E, 0x00, 0xFF, 0xC0, 0x80, 0x06, 0x00}));
    EXPECT_EQ(read_u32le(*file, 20), file->size());
    auto back = decode_wpg2(*file);
    ASSERT_TRUE(back.has_value()) << back.error().message;
    EXPECT_EQ(back->pixels, pixels);

    struct Refused {
        std::uint32_t w, h;
        std::size_t bytes;
    };
    // In the first three cases the buffer fits the stated size, so the size itself is refused:
    // 2896 x 2896 needs 25,160,448 bytes, more than the 16 MiB the reader takes, then a zero side
    // and a side of 8193. The last two have valid sizes but wrong buffers: 3 bytes where 6 are
    // needed, and 4 where 3 are.
    for (const Refused& r : {Refused{2896, 2896, 2896u * 2896u * 3u}, Refused{0, 1, 0}, Refused{8193, 1, 8193 * 3},
                             Refused{2, 1, 3}, Refused{1, 1, 4}}) {
        auto result = encode_wpg2(Bytes(r.bytes, 0), r.w, r.h, 1, 1);
        ASSERT_FALSE(result.has_value()) << r.w << "x" << r.h;
        EXPECT_EQ(result.error().message, "WPG2 bitmap exceeds the native image budget");
        EXPECT_EQ(result.error().kind, IoErrorKind::InvalidData);
    }
}

// A file assembled from records: header with the first record at 26.
Bytes wpg2_file(std::initializer_list<Bytes> records) {
    // The header comes from a real encoded file, cut off before its first record. Its offset field
    // therefore stays 26, while its size field keeps the one-pixel file's 88 whatever records
    // follow.
    Bytes out = white_pixel_file();
    out.resize(26);
    for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// The content length is always taken from the content, so a record made here is framed correctly.
// Cases that need broken framing spell out their bytes by hand.
Bytes record(int type, std::uint32_t extension, const Bytes& content, int leading = 0x04) {
    Bytes out = bytes_of({leading, type});
    write_wpg_length(out, extension);
    write_wpg_length(out, static_cast<std::uint32_t>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// Fills up to the 23 bytes the reader expects with zeros. Byte 4 is a parameter because a nonzero
// value there must be refused.
Bytes start_content(int byte4 = 0) {
    Bytes c = bytes_of({0xB0, 0x04, 0xB0, 0x04, byte4});
    c.resize(23, 0);
    return c;
}
// Fourteen zero bytes are enough for the reader, although the writer puts nonzero values in the
// second half.
Bytes object_content() { return Bytes(14, 0); }
// The pixel byte count is separate from width and height so that a case can make them disagree: 1
// x 1 with 4 bytes must fail, since 1 * 1 * 3 = 3. The pixels are all 0x33.
Bytes data_content(std::uint16_t w, std::uint16_t h, std::size_t pixel_bytes, std::uint16_t depth = 8) {
    Bytes c;
    put_u16le(c, w);
    put_u16le(c, h);
    put_u16le(c, depth);
    c.resize(6 + pixel_bytes, 0x33);
    return c;
}

Bytes start() { return record(0x01, 0, start_content()); }
Bytes object() { return record(0x1B, 1, object_content()); }
Bytes data() { return record(0x0E, 0, data_content(1, 1, 3)); }
Bytes end() { return record(0x02, 0, {}); }

// Works on its own copy, so the good file can be passed again and again. The position must lie
// inside the bytes.
Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

TEST(Wpg2ReaderTest, EveryDamagedFileGetsItsMessage) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    const Bytes good = wpg2_file({start(), object(), data(), end()});
    Bytes oversized = good;
    // One byte over the limit. The header and the records at the front stay intact, so only the
    // total size can cause the refusal.
    oversized.resize(16 * 1024 * 1024 + 1);
    const std::vector<Case> cases = {
        {"15 bytes", Bytes(good.begin(), good.begin() + 15), "Unsupported WPG2 header"},
        {"over 16 MiB", oversized, "Unsupported WPG2 header"},
        {"bad signature", with_byte(good, 0, 0xFE), "Unsupported WPG2 header"},
        {"product type 2", with_byte(good, 8, 2), "Unsupported WPG2 header"},
        {"not a graphics file", with_byte(good, 9, 0x17), "Unsupported WPG2 header"},
        {"minor version 1", with_byte(good, 11, 1), "Unsupported WPG2 header"},
        {"encrypted", with_byte(good, 13, 1), "Unsupported WPG2 header"},
        {"first record at 15", with_byte(good, 4, 15), "Invalid WPG2 data offset"},
        {"first record past the end",
         [&] {
             Bytes b = good;
             set_u32le(b.data() + 4, static_cast<std::uint32_t>(b.size() + 1));
             return b;
         }(),
         "Invalid WPG2 data offset"},
        {"first record at the end",
         [&] {
             Bytes b = good;
             // An offset equal to the file size is still a valid offset, unlike size + 1 in the
             // case above. It leaves no records to read, so the failure is a missing bitmap and
             // not a bad offset.
             set_u32le(b.data() + 4, static_cast<std::uint32_t>(b.size()));
             return b;
         }(),
         "Incomplete WPG2 bitmap"},
        {"cut after the bitmap data", wpg2_file({start(), object(), data()}), "Incomplete WPG2 bitmap"},
        {"lone leading byte", wpg2_file({start(), bytes_of({0x04})}), "Truncated WPG2 record header"},
        {"no extension", wpg2_file({start(), bytes_of({0x04, 0x1B})}), "Truncated WPG2 record header"},
        {"length cut short", wpg2_file({start(), bytes_of({0x04, 0x1B, 0x01, 0xFF, 0x0E})}),
         "Truncated WPG2 record header"},
        {"content past the end", wpg2_file({start(), bytes_of({0x04, 0x1B, 0x01, 0x0E, 0, 0})}),
         "Truncated WPG2 record"},
        {"start record with extension", wpg2_file({record(0x01, 3, start_content()), object(), data(), end()}), kShape},
        {"start record too short", wpg2_file({record(0x01, 0, Bytes(22, 0)), object(), data(), end()}), kShape},
        {"start record byte 4 set", wpg2_file({record(0x01, 0, start_content(1)), object(), data(), end()}), kShape},
        {"object record first", wpg2_file({object(), start(), data(), end()}), kShape},
        {"object extension 0", wpg2_file({start(), record(0x1B, 0, object_content()), data(), end()}), kShape},
        {"object of 15 bytes", wpg2_file({start(), record(0x1B, 1, Bytes(15, 0)), data(), end()}), kShape},
        {"object first word set",
         wpg2_file({start(), record(0x1B, 1, with_byte(object_content(), 0, 1)), data(), end()}), kShape},
        {"record between start and object", wpg2_file({start(), record(0x0C, 0, {}), object(), data(), end()}), kShape},
        {"depth 1", wpg2_file({start(), object(), record(0x0E, 0, data_content(1, 1, 3, 1)), end()}), kShape},
        {"bitmap head too short", wpg2_file({start(), object(), record(0x0E, 0, bytes_of({1, 0, 1, 0, 8})), end()}),
         kShape},
        {"second bitmap", wpg2_file({start(), object(), data(), data(), end()}), kShape},
        {"end record with extension", wpg2_file({start(), object(), data(), record(0x02, 1, {})}), kShape},
        {"end record with content", wpg2_file({start(), object(), data(), record(0x02, 0, bytes_of({0}))}), kShape},
        {"byte after the end record", concat({good, bytes_of({0})}), kShape},
        {"pixel count disagrees", wpg2_file({start(), object(), record(0x0E, 0, data_content(1, 1, 4)), end()}),
         "Invalid WPG2 bitmap dimensions"},
        {"width 0", wpg2_file({start(), object(), record(0x0E, 0, data_content(0, 1, 0)), end()}),
         "Invalid WPG2 bitmap dimensions"},
        {"width 8193", wpg2_file({start(), object(), record(0x0E, 0, data_content(8193, 1, 3 * 8193)), end()}),
         "Invalid WPG2 bitmap dimensions"},
    };
    for (const Case& c : cases) {
        auto result = decode_wpg2(c.bytes);
        // ASSERT, since a decoded file has no error to look at in the lines below. The case name
        // tells which row of the table failed.
        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error().message, c.message) << c.name;
        EXPECT_EQ(result.error().kind, IoErrorKind::InvalidData) << c.name;
    }
}

TEST(Wpg2ReaderTest, IgnoresLeadingBytesAndTheFixedHeaderTail) {
    Bytes bytes = wpg2_file({record(0x01, 0, start_content(), 0x99), record(0x1B, 1, object_content(), 0x00),
                             record(0x0E, 0, data_content(2, 1, 6), 0x42), record(0x02, 0, {}, 0xEE)});
    // Overwrites bytes 14 to 25 with 0xAE to 0xB9, the size field at 20 included, so decoding must
    // not depend on it. Bytes 0 to 13 stay, as the reader checks the signature, offset, type,
    // version and encryption there.
    for (std::size_t i = 14; i < 26; ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    auto image = decode_wpg(bytes);
    ASSERT_TRUE(image.has_value()) << image.error().message;
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->pixels, Bytes(6, 0x33));
}

TEST(Wpg2ReaderTest, CorpusPictureIsATransformedDrawing) {
    // A WPG 2 file made by other software: its start record carries an
    // extension number, so it is not the one shape the reader shows.
    const Bytes bytes = test::read_file(test::data_path("corpus/input.wpg"));
    auto result = decode_wpg(bytes);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, IoErrorKind::InvalidData);
    EXPECT_EQ(result.error().message, kShape);
}

}  // namespace
}  // namespace vt
