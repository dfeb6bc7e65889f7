/*
 * Assembles WPG 1 files record by record and checks what decode_wpg makes of them: RGB pixels, or
 * one exact message. A table pairs each kind of damage with its message, and a second test fixes
 * which message wins when a file has two faults at once. The tests on sound files then cover run
 * codes, packed pixels and colour maps. Version 2 files are handed on to another reader, and the
 * last test covers the variable-width length numbers by themselves.
 */
#include "media/graphic/wpg1/wpg1_reader.hpp"

#include <gtest/gtest.h>

#include "media/graphic/wpg_number.hpp"
#include "wpg_test_files.hpp"

namespace vt {
namespace {

using test::bitmap;
using test::bytes_of;
using test::colour_map;
using test::concat;
using test::end_record;
using test::start_record;
using test::wpg1_file;
using test::wpg1_header;
using test::wpg1_record;

// The name only labels a failed row; the message is compared in full, so a change of wording in
// the reader must be made here as well.
struct DamagedFile {
    const char* name;
    Bytes bytes;
    const char* message;
};

// Takes its own copy, so each damaged file differs from the good one in a single byte.
Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

Bytes good_file() {
    // The bitmap arguments are width, height, depth and run codes. Code 2 copies the next two
    // bytes, 0 and 1, which the map turns into red and blue.
    return wpg1_file({colour_map(0, {{255, 0, 0}, {0, 0, 255}}), bitmap(2, 1, 8, bytes_of({2, 0, 1}))});
}

// Shared by records the reader does not draw and by known records in the wrong place or of the
// wrong size, such as a second bitmap or an end record with content.
constexpr const char* kDrawing =
    "WPG vector, positioned, or multi-object drawing: native bytes retained; preview not implemented";
constexpr const char* kLimit = "Image exceeds the 8192-side / 8-megapixel limit";

std::vector<DamagedFile> damaged_files() {
    // Only indices 0 and 1 exist in this map, so the rows that use it fail on their run codes and
    // not on colours, except where a pixel of 2 is meant to miss.
    const Bytes map2 = colour_map(0, {{0, 0, 0}, {255, 255, 255}});
    Bytes oversized = good_file();
    // The front is still the good file, so the one byte over 16 MiB is the only reason to refuse
    // it.
    oversized.resize(16 * 1024 * 1024 + 1);
    // In a run code the low seven bits are a count: with the high bit set the next byte is
    // repeated, otherwise that many bytes are copied. Code 0x80 and a count give bytes of 255, and
    // 0x00 and a count repeat the previous row. So 0x83 asks for three bytes, one too many for a
    // row of two. Counts are in bytes, and a run may not pass the end of its row.
    return {
        {"too short",
         [] {
             Bytes b = good_file();
             // Thirteen bytes end just before byte 13, the high byte of the encryption field, so
             // the header cannot be checked in full.
             b.resize(13);
             return b;
         }(),
         "Not an unencrypted WPG 1 bitmap"},
        {"bad signature", with_byte(good_file(), 1, 'X'), "Not an unencrypted WPG 1 bitmap"},
        {"not a graphics file", with_byte(good_file(), 9, 0x17), "Not an unencrypted WPG 1 bitmap"},
        {"version 3", with_byte(good_file(), 10, 3), "Not an unencrypted WPG 1 bitmap"},
        {"minor version 1", with_byte(good_file(), 11, 1), "Not an unencrypted WPG 1 bitmap"},
        {"encrypted, low byte", with_byte(good_file(), 12, 7), "Not an unencrypted WPG 1 bitmap"},
        {"encrypted, high byte", with_byte(good_file(), 13, 7), "Not an unencrypted WPG 1 bitmap"},
        {"over 16 MiB", oversized, "Not an unencrypted WPG 1 bitmap"},
        {"first record before 16", with_byte(good_file(), 4, 15), "Invalid WPG offset"},
        {"first record at the end", with_byte(good_file(), 4, static_cast<std::uint8_t>(good_file().size())),
         "Invalid WPG offset"},
        {"lone type byte", concat({wpg1_header(), bytes_of({0x0F})}), "Truncated WPG record"},
        {"content past the end", concat({wpg1_header(), bytes_of({0x0F, 6, 1, 0})}), "Truncated WPG record"},
        {"long length cut short", concat({wpg1_header(), bytes_of({0x0B, 0xFF, 0x10})}), "Truncated WPG"},
        {"four-byte length cut short", concat({wpg1_header(), bytes_of({0x0B, 0xFF, 0x00, 0x80, 0x00})}),
         "Truncated WPG"},
        {"colour map without count", wpg1_file({wpg1_record(0x0E, bytes_of({0, 0, 1}))}), "Truncated WPG"},
        {"colour map without first index", wpg1_file({wpg1_record(0x0E, bytes_of({0}))}), "Truncated WPG"},
        {"colour map one byte short", wpg1_file({wpg1_record(0x0E, bytes_of({0, 0, 2, 0, 1, 2, 3, 4, 5}))}),
         "Invalid WPG palette"},
        {"colour map past 256 entries",
         wpg1_file({wpg1_record(0x0E,
                                [] {
                                    // First index 200 and count 57, both low byte first, would
                                    // reach 257 entries. The 171 colour bytes are present, so the
                                    // range is at fault and not the record's length.
                                    Bytes c = bytes_of({200, 0, 57, 0});
                                    c.resize(4 + 3 * 57);
                                    return c;
                                }())}),
         "Invalid WPG palette"},
        {"start record of 7 bytes",
         concat({wpg1_header(), wpg1_record(0x0F, bytes_of({1, 0, 1, 0, 1, 0, 0})), end_record()}), kDrawing},
        {"end record with content",
         concat({wpg1_header(), start_record(), map2, bitmap(1, 1, 8, bytes_of({1, 0})),
                 wpg1_record(0x10, bytes_of({0}))}),
         kDrawing},
        {"vector record", wpg1_file({wpg1_record(0x05, bytes_of({1, 2, 3}))}), kDrawing},
        {"positioned bitmap", wpg1_file({wpg1_record(0x14, bytes_of({1, 2, 3}))}), kDrawing},
        {"text record", wpg1_file({wpg1_record(0x0C, bytes_of({}))}), kDrawing},
        {"colour map after the bitmap", wpg1_file({map2, bitmap(1, 1, 8, bytes_of({1, 0})), map2}), kDrawing},
        {"second bitmap", wpg1_file({map2, bitmap(1, 1, 8, bytes_of({1, 0})), bitmap(1, 1, 8, bytes_of({1, 0}))}),
         kDrawing},
        {"bitmap without height", wpg1_file({wpg1_record(0x0B, bytes_of({1, 0, 1}))}), "Truncated WPG"},
        {"bitmap without depth", wpg1_file({wpg1_record(0x0B, bytes_of({1, 0, 1, 0, 8}))}), "Truncated WPG"},
        {"width 0", wpg1_file({bitmap(0, 1, 8, bytes_of({}))}), kLimit},
        {"width 8193", wpg1_file({bitmap(8193, 1, 8, bytes_of({}))}), kLimit},
        {"16 Mi pixels", wpg1_file({bitmap(4096, 4096, 8, bytes_of({}))}), kLimit},
        {"depth 3", wpg1_file({bitmap(1, 1, 3, bytes_of({1, 0}))}), "Unsupported WPG bit depth"},
        {"no code bytes", wpg1_file({map2, bitmap(2, 1, 8, bytes_of({}))}), "Truncated WPG RLE"},
        {"rows end early", wpg1_file({map2, bitmap(2, 2, 8, bytes_of({2, 0, 1}))}), "Truncated WPG RLE"},
        {"run past the row", wpg1_file({map2, bitmap(2, 2, 8, bytes_of({0x83, 1}))}), "WPG run crosses row"},
        {"literal past the row", wpg1_file({map2, bitmap(2, 2, 8, bytes_of({3, 0, 1, 0}))}), "WPG run crosses row"},
        {"white run past the row", wpg1_file({map2, bitmap(2, 2, 8, bytes_of({0x80, 3}))}), "WPG run crosses row"},
        {"run without value", wpg1_file({map2, bitmap(2, 1, 8, bytes_of({0x82}))}), "Truncated WPG run"},
        {"literal cut short", wpg1_file({map2, bitmap(2, 1, 8, bytes_of({2, 0}))}), "Truncated WPG literal"},
        {"row repeat without count", wpg1_file({map2, bitmap(2, 2, 8, bytes_of({2, 0, 1, 0x00}))}),
         "Truncated WPG repeat"},
        {"white run without count", wpg1_file({map2, bitmap(2, 1, 8, bytes_of({0x80}))}), "Truncated WPG repeat"},
        {"empty row repeat", wpg1_file({map2, bitmap(2, 2, 8, bytes_of({2, 0, 1, 0x00, 0}))}), "Empty WPG repeat"},
        {"empty white run", wpg1_file({map2, bitmap(2, 1, 8, bytes_of({0x80, 0}))}), "Empty WPG repeat"},
        {"row repeat before any row", wpg1_file({map2, bitmap(2, 2, 8, bytes_of({0x00, 1}))}),
         "Invalid WPG row repeat"},
        {"row repeat inside a row", wpg1_file({map2, bitmap(2, 3, 8, bytes_of({2, 0, 1, 1, 0, 0x00, 1}))}),
         "Invalid WPG row repeat"},
        {"row repeat past the last row", wpg1_file({map2, bitmap(2, 2, 8, bytes_of({2, 0, 1, 0x00, 2}))}),
         "Invalid WPG row repeat"},
        {"code after the last row", wpg1_file({map2, bitmap(2, 1, 8, bytes_of({2, 0, 1, 0x81}))}),
         "Trailing WPG bitmap data"},
        {"8-bit value beyond the map", wpg1_file({map2, bitmap(1, 1, 8, bytes_of({1, 2}))}),
         "WPG pixel has no palette entry"},
        {"2-bit picture without colour map", wpg1_file({bitmap(1, 1, 2, bytes_of({1, 0x40}))}),
         "WPG pixel has no palette entry"},
        {"no end record", concat({wpg1_header(), start_record(), map2, bitmap(1, 1, 8, bytes_of({1, 0}))}),
         "Missing WPG end record or trailing data"},
        {"byte after the end record", concat({good_file(), bytes_of({0})}), "Missing WPG end record or trailing data"},
        {"no bitmap", wpg1_file({map2}), "WPG contains no supported bitmap"},
    };
}

TEST(Wpg1ReaderTest, EveryDamagedFileGetsItsMessage) {
    for (const DamagedFile& file : damaged_files()) {
        auto result = decode_wpg(file.bytes);
        // This one ends the whole test, because a result that holds a picture has no error to
        // read; the two checks after it let the loop go on to the other files.
        ASSERT_FALSE(result.has_value()) << file.name;
        EXPECT_EQ(result.error().message, file.message) << file.name;
        EXPECT_EQ(result.error().kind, IoErrorKind::InvalidData) << file.name;
    }
}

TEST(Wpg1ReaderTest, ChecksComeInTheirOrder) {
    // A run that crosses its row is reported before the missing value byte.
    auto run = decode_wpg(wpg1_file({bitmap(1, 1, 8, bytes_of({0x82}))}));
    // Code 0x82 wants two bytes in a row of one, and its value byte is absent too.
    EXPECT_EQ(run.error().message, "WPG run crosses row");
    // The side limit is checked before the depth is even read.
    auto limit = decode_wpg(wpg1_file({wpg1_record(0x0B, bytes_of({0, 0x40, 1, 0}))}));
    // The width bytes 0, 0x40 are 16384, and the record stops after the height.
    EXPECT_EQ(limit.error().message, kLimit);
    // The drawing message for a start record comes before the missing end.
    auto start = decode_wpg(concat({wpg1_header(), wpg1_record(0x0F, bytes_of({1, 0, 1, 0, 1, 0, 0}))}));
    // A start record of 7 bytes is refused as soon as it is met, although the file also lacks its
    // end record.
    EXPECT_EQ(start.error().message, kDrawing);
    // A palette entry is missing only once the rows are complete.
    auto trailing = decode_wpg(wpg1_file({bitmap(1, 1, 8, bytes_of({1, 5, 9}))}));
    // Code 1 copies the value 5, which has no colour as there is no map, and the 9 after it is
    // left over. The leftover byte is what gets reported.
    EXPECT_EQ(trailing.error().message, "Trailing WPG bitmap data");
}

TEST(Wpg1ReaderTest, ReadsTheSmallExampleFile) {
    auto image = decode_wpg(good_file());
    ASSERT_TRUE(image.has_value()) << image.error().message;
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 1u);
    EXPECT_EQ(image->pixels, bytes_of({255, 0, 0, 0, 0, 255}));
}

TEST(Wpg1ReaderTest, ExpandsEveryRunCode) {
    // 3 x 3 pixels, 8 bits: row 1 a literal and a run, row 2 white bytes,
    // row 3 a repeat of row 2.
    // Entry 0 black, entry 255 (9, 9, 9).
    const Bytes map = wpg1_record(0x0E, concat({bytes_of({0, 0, 0, 1}), Bytes(3 * 256 - 3, 0), bytes_of({9, 9, 9})}));
    // Codes 1, 0 copy one black pixel and 0x82, 255 add two of entry 255, which completes row 1.
    // Codes 0x80, 3 fill row 2 with bytes of 255, and 0x00, 1 repeats that row once. White here
    // means the byte value 255, which still goes through the colour map and becomes 9, 9, 9.
    auto image = decode_wpg(wpg1_file({map, bitmap(3, 3, 8, bytes_of({1, 0, 0x82, 255, 0x80, 3, 0x00, 1}))}));
    ASSERT_TRUE(image.has_value()) << image.error().message;
    const Bytes black = bytes_of({0, 0, 0}), white = bytes_of({9, 9, 9});
    EXPECT_EQ(image->pixels, concat({black, white, white, white, white, white, white, white, white}));
}

TEST(Wpg1ReaderTest, PacksSmallDepthsFromTheHighBit) {
    // 1 bit, no colour map: set bits white, clear bits black; 10 pixels make
    // rows of 2 bytes.
    auto bw = decode_wpg(wpg1_file({bitmap(10, 1, 1, bytes_of({2, 0b10100000, 0b01000000}))}));
    ASSERT_TRUE(bw.has_value()) << bw.error().message;
    Bytes expected;
    // Eight pixels come from the first byte and two from the top of the second; its other six bits
    // only fill up the row.
    for (int bit : {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}) expected.insert(expected.end(), 3, bit ? 255 : 0);
    EXPECT_EQ(bw->pixels, expected);

    // 4 bits with a colour map: two pixels a byte.
    auto four = decode_wpg(
        wpg1_file({colour_map(0, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), bitmap(3, 1, 4, bytes_of({2, 0x21, 0x00}))}));
    ASSERT_TRUE(four.has_value()) << four.error().message;
    // Byte 0x21 gives entry 2 and then entry 1, high half first. The third pixel is the high half
    // of 0x00, and the low half is padding. The run code counts 2 bytes, not 3 pixels.
    EXPECT_EQ(four->pixels, bytes_of({3, 3, 3, 2, 2, 2, 1, 1, 1}));

    // 2 bits: four pixels a byte.
    auto two = decode_wpg(wpg1_file(
        {colour_map(0, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), bitmap(4, 1, 2, bytes_of({1, 0b11100100}))}));
    ASSERT_TRUE(two.has_value()) << two.error().message;
    // The bit pairs 11, 10, 01, 00 pick the entries 3, 2, 1, 0.
    EXPECT_EQ(two->pixels, bytes_of({3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, 0}));
}

TEST(Wpg1ReaderTest, ColourMapsOverlayAndShorten) {
    // A later map starting at 1 replaces entry 1 and keeps entry 0.
    auto overlay = decode_wpg(wpg1_file({colour_map(0, {{10, 10, 10}, {20, 20, 20}}), colour_map(1, {{30, 30, 30}}),
                                         bitmap(2, 1, 8, bytes_of({2, 0, 1}))}));
    ASSERT_TRUE(overlay.has_value()) << overlay.error().message;
    // Here first index plus count is 1 + 1 = 2, the length the map already had, so nothing is cut
    // off.
    EXPECT_EQ(overlay->pixels, bytes_of({10, 10, 10, 30, 30, 30}));

    // A later map with a smaller first index + count cuts the map.
    auto shortened = decode_wpg(wpg1_file({colour_map(0, {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}}),
                                           colour_map(0, {{40, 40, 40}}), bitmap(2, 1, 8, bytes_of({2, 0, 1}))}));
    // The second map ends at 0 + 1, so a single entry remains and the pixel with index 1 finds no
    // colour, although the first map had one for it.
    EXPECT_EQ(shortened.error().message, "WPG pixel has no palette entry");

    // Entries below the first index of a first map are black.
    auto gap = decode_wpg(wpg1_file({colour_map(2, {{50, 50, 50}}), bitmap(2, 1, 8, bytes_of({2, 0, 2}))}));
    ASSERT_TRUE(gap.has_value()) << gap.error().message;
    // The map starts at 2, so entries 0 and 1 exist as black and index 0 is no error.
    EXPECT_EQ(gap->pixels, bytes_of({0, 0, 0, 50, 50, 50}));

    // A 1-bit picture with a colour map uses the map.
    auto mapped = decode_wpg(wpg1_file({colour_map(0, {{1, 2, 3}, {4, 5, 6}}), bitmap(2, 1, 1, bytes_of({1, 0x40}))}));
    ASSERT_TRUE(mapped.has_value()) << mapped.error().message;
    // 0x40 starts with the bits 0 and 1. Without a map they would be black and white; here they
    // must take the map's two colours.
    EXPECT_EQ(mapped->pixels, bytes_of({1, 2, 3, 4, 5, 6}));
}

TEST(Wpg1ReaderTest, VersionTwoGoesToTheWpg2Reader) {
    // Byte 10 = 2 is enough, whatever the rest of the header says.
    Bytes bytes(20, 0);
    // The rest is zero, with no valid signature, so the version has to be looked at before the WPG
    // 1 header checks; otherwise their message would appear here.
    bytes[10] = 2;
    auto result = decode_wpg(bytes);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message, "Unsupported WPG2 header");
}

TEST(WpgNumberTest, ThreeFormsAtTheirBoundaries) {
    struct Case {
        std::uint32_t value;
        Bytes encoded;
    };
    // Up to 254 the value is a single byte. Otherwise 0xFF comes first, then a 16-bit word, low
    // byte first, which holds values up to 32767. Above that the word has its top bit set and
    // carries the high half, with the low half after it: 12582918 is 0xC00006, so C0 80 and then
    // 06 00. The marker bit leaves 31 bits, hence the largest case.
    const Case cases[] = {
        {0, bytes_of({0})},
        {254, bytes_of({0xFE})},
        {255, bytes_of({0xFF, 0xFF, 0x00})},
        {32767, bytes_of({0xFF, 0xFF, 0x7F})},
        {32768, bytes_of({0xFF, 0x00, 0x80, 0x00, 0x80})},
        {12582918, bytes_of({0xFF, 0xC0, 0x80, 0x06, 0x00})},
        {0x7FFFFFFF, bytes_of({0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        Bytes out;
        write_wpg_length(out, c.value);
        EXPECT_EQ(out, c.encoded) << c.value;
        // The bytes around the number show that reading starts at the given offset and that next
        // points just past the number, not into the byte that follows.
        Bytes padded = concat({bytes_of({0xAA}), c.encoded, bytes_of({0xBB})});
        auto read = read_wpg_length(padded, 1);
        ASSERT_TRUE(read.has_value()) << c.value;
        EXPECT_EQ(read->value, c.value);
        EXPECT_EQ(read->next, 1 + c.encoded.size());
        // Every byte must be there.
        for (std::size_t cut = 0; cut < c.encoded.size(); ++cut) {
            // A cut of 0 is included, so an empty input must give the error as well and not be
            // read.
            Bytes short_bytes(c.encoded.begin(), c.encoded.begin() + static_cast<std::ptrdiff_t>(cut));
            auto truncated = read_wpg_length(short_bytes, 0);
            ASSERT_FALSE(truncated.has_value()) << c.value << " cut at " << cut;
            EXPECT_EQ(truncated.error().message, "Truncated WPG2 record header");
        }
    }
}

}  // namespace
}  // namespace vt
