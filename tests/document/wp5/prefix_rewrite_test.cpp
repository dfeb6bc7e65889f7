/*
 * Checks that prefix packets are added, replaced and removed by appending a fresh index block and
 * the new packets at the old document offset, then moving the document area behind them. The first
 * block, at 16 to 66, is turned into a link to the new block, and earlier bytes from 66 on stay in
 * place unless a removed or replaced image is cleared. The tests compare whole byte images,
 * offsets and index entries, go through the refusals one by one, and try the layout arithmetic by
 * itself at the 32-bit limit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "wp5_fixture.hpp"

namespace vt {
namespace {

using test::put_block;
using test::put_bytes;
using test::put_entry;
using test::wp_file_image;

// Turns spaced hex text into bytes by pairing digits. Characters that are not hex digits are
// skipped, even between the two halves of a byte, and a lone digit left at the end is dropped.
Bytes hex(std::string_view text) {
    Bytes out;
    int high = -1;
    for (char c : text) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : -1;
        // Skipping leaves `high` as it is, so a separator never breaks up a pair.
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

TEST(PrefixRewrite, BlankFileWithANewGraphicsPacket) {
    const WpFile blank = blank_ru51_file();
    // A type 8 packet starts with a 16-bit picture count, so these two zero bytes are a complete
    // packet with no pictures.
    const std::vector<PrefixPacket> packets = {{8, {0x00, 0x00}}};
    auto rewritten = rewrite_prefix(blank, packets, {});
    ASSERT_TRUE(rewritten) << rewritten.error().message();

    // The new block has four slots: header, types 6 and 8, and a zero slot that ends the walk.
    // That gives 76 + 40 = 116 for the packet and 116 + 2 = 118 for the document. In the first
    // block the entry slots become unused (0xFFFF), and the moved entry for type 6 still points to
    // its old bytes at 66.
    Bytes expected =
        hex("FF 57 50 43 76 00 00 00 01 0A 00 01 00 00 00 00"  // header, document offset 118
            "FB FF 05 00 32 00 4C 00 00 00"                    // redirection to 76
            "FF FF 00 00 00 00 00 00 00 00"
            "FF FF 00 00 00 00 00 00 00 00"
            "FF FF 00 00 00 00 00 00 00 00"
            "FF FF 00 00 00 00 00 00 00 00"
            "08 00 7C 00 78 00 00 00"        // old packet of type 6
            "00 00"                          // old packet of type 8, unreferenced
            "FB FF 04 00 28 00 00 00 00 00"  // new block at 76
            "06 00 08 00 00 00 42 00 00 00"
            "08 00 02 00 00 00 74 00 00 00"
            "00 00 00 00 00 00 00 00 00 00"
            "00 00");  // new packet at 116
    ASSERT_EQ(expected.size(), 118u);
    EXPECT_EQ(rewritten->bytes, expected);
    EXPECT_EQ(wp_file_bytes(*rewritten), expected);
    EXPECT_EQ(rewritten->document_offset, 118u);
    EXPECT_EQ(rewritten->index.entries, (std::vector<PrefixIndexEntry>{{6, 8, 66}, {8, 2, 116}}));
    EXPECT_TRUE(rewritten->index.warnings.empty());
    EXPECT_FALSE(rewritten->replacement);
    // The given file is not changed.
    EXPECT_EQ(blank, blank_ru51_file());
}

TEST(PrefixRewrite, KeepsOldBytesAndCarriesTheDocumentArea) {
    WpFile file = blank_ru51_file();
    ASSERT_TRUE(set_document_area(file, Bytes{0x41, 0x42}));
    // The type 8 packet holds one picture: count 1, a 32-bit size of 3, then three data bytes.
    // Type 7 is empty, which is allowed.
    const std::vector<PrefixPacket> packets = {{8, {1, 0, 3, 0, 0, 0, 9, 9, 9}}, {3, {0xC3, 0x01, 0xC3}}, {7, {}}};
    auto once = rewrite_prefix(file, packets, {});
    ASSERT_TRUE(once) << once.error().message();
    EXPECT_EQ(document_area(*once).value(), (Bytes{0x41, 0x42}));
    // Type 8 comes last; the others keep their order, new ones after kept ones.
    ASSERT_EQ(once->index.entries.size(), 4u);
    EXPECT_EQ(once->index.entries[0], (PrefixIndexEntry{6, 8, 66}));
    EXPECT_EQ(once->index.entries[1].packet_type, 3);
    EXPECT_EQ(once->index.entries[2].packet_type, 7);
    EXPECT_EQ(once->index.entries[2].length, 0u);
    EXPECT_EQ(once->index.entries[3].packet_type, 8);
    // The index lists only the two-byte count of a type 8 packet, although the packet has nine
    // bytes. The size table and the pictures follow unlisted.
    EXPECT_EQ(once->index.entries[3].length, 2u);
    // Packets follow the block in the order given: 8, then 3, then 7.
    const std::uint32_t block = 76, after_block = block + 6 * 10;
    EXPECT_EQ(once->index.entries[3].offset, after_block);
    EXPECT_EQ(once->index.entries[1].offset, after_block + 9);
    EXPECT_EQ(once->index.entries[2].offset, after_block + 12);
    EXPECT_TRUE(std::equal(file.bytes.begin() + 66, file.bytes.begin() + 76, once->bytes.begin() + 66));

    // A second rewrite keeps all earlier bytes and appends again.
    auto twice = rewrite_prefix(*once, std::vector<PrefixPacket>{{3, {0xC3, 0x02, 0xC3}}}, {});
    ASSERT_TRUE(twice);
    EXPECT_TRUE(twice->index.warnings.empty());
    EXPECT_TRUE(
        std::equal(once->bytes.begin() + 66, once->bytes.begin() + once->document_offset, twice->bytes.begin() + 66));
    // Byte 22 is the next field of the first block (16 + 6). It leads straight to the newest
    // block, so the block from the first rewrite stays in the bytes but is no longer part of the
    // chain.
    EXPECT_EQ(get_u32le(&twice->bytes[22]), once->document_offset);
    EXPECT_EQ(document_area(*twice).value(), (Bytes{0x41, 0x42}));
    // Removing a type drops its entry, its bytes stay unreferenced.
    auto removed = rewrite_prefix(*twice, {}, std::vector<std::uint16_t>{7, 999});
    ASSERT_TRUE(removed);
    for (const auto& e : removed->index.entries) EXPECT_NE(e.packet_type, 7);
    EXPECT_EQ(removed->index.entries.size(), 3u);
}

TEST(PrefixRewrite, NothingToDoGivesTheFileBack) {
    WpFile file = blank_ru51_file();
    ASSERT_TRUE(set_document_area(file, Bytes{0x41}));
    auto same = rewrite_prefix(file, {}, {});
    ASSERT_TRUE(same);
    // With no packets and no removals no new block is appended. Naming even an absent type for
    // removal does append one, as the end of `RemovingAnOriginalImageClearsItsBytes` shows.
    EXPECT_EQ(*same, file);
}

TEST(PrefixRewrite, DocumentOffsetOf16IsPaddedTo66) {
    // A document offset of 16 means the prefix is the bare file header. The first block needs 50
    // bytes, so the new block starts at 66, its three slots end at 96, and the one-byte packet
    // puts the document at 97.
    Bytes b = wp_file_image(16, 16);
    b.push_back(0x41);
    WpFile file = parse_wp_file(b).value();
    auto rewritten = rewrite_prefix(file, std::vector<PrefixPacket>{{3, {0xAA}}}, {});
    ASSERT_TRUE(rewritten) << rewritten.error().message();
    EXPECT_EQ(rewritten->index.entries, (std::vector<PrefixIndexEntry>{{3, 1, 66 + 30}}));
    EXPECT_EQ(rewritten->document_offset, 97u);
    EXPECT_EQ(document_area(*rewritten).value(), Bytes{0x41});
}

// One refused call: the file, the arguments for `rewrite_prefix` and the exact error. The file
// comes from a function because some cases alter a parsed file by hand.
struct RefusalCase {
    const char* name;
    std::function<WpFile()> file;
    std::vector<PrefixPacket> packets;
    std::vector<std::uint16_t> remove;
    WpFileError error;
};

// Throws when the image does not parse, so a badly built fixture ends the test instead of passing
// as a refusal.
WpFile parsed(const Bytes& b) { return parse_wp_file(b).value(); }

// A prefix with an original-image packet (type 22100) and other pieces
// placed by `extra`; document offset 200.
WpFile with_original(std::uint32_t image_offset, std::uint32_t image_length,
                     const std::function<void(Bytes&)>& extra = {}) {
    Bytes b = wp_file_image(200, 200);
    // Five slots fill 16 to 66. The image entry takes the slot at 26, which leaves 36, 46 and 56
    // for `extra`.
    put_block(b, 16, 5, 50, 0);
    put_entry(b, 26, 22100, image_length, image_offset);
    // Runs last so that it can also overwrite fields of the block, such as the next offset at byte
    // 22.
    if (extra) extra(b);
    return parsed(b);
}

TEST(PrefixRewrite, Refusals) {
    const std::vector<PrefixPacket> one = {{3, {1, 2, 3}}};
    const std::vector<std::uint16_t> drop_originals = {22100};
    const auto damaged = WpFileError::prefix_rewrite("damaged or nonstandard prefix index");
    const auto bad_type = WpFileError::prefix_rewrite("invalid or duplicate packet type");
    const std::vector<RefusalCase> cases = {
        {"WP 6.x",
         [] { return parsed(wp_file_image(100, 80, 2)); },
         one,
         {},
         WpFileError::unsupported("WP 6.0 requires its own prefix writer")},
        {"offset past the end",
         [] { return parsed(wp_file_image(100, 120)); },
         one,
         {},
         WpFileError::invalid_document_offset(120, 100)},
        {"index warning",
         [] {
             Bytes b = wp_file_image(100, 100);
             // The index walk reads such a block and only warns about its size. Rewriting is
             // stricter and refuses the file.
             put_block(b, 16, 3, 50, 0);
             return parsed(b);
         },
         one,
         {},
         damaged},
        {"document offset between 16 and 66", [] { return parsed(wp_file_image(100, 40)); }, one, {}, damaged},
        {"document offset inside the header", [] { return parsed(wp_file_image(100, 10)); }, one, {}, damaged},
        {"packet at offset 40",
         [] {
             Bytes b = wp_file_image(100, 100);
             put_block(b, 16, 2, 20, 0);
             // The block here ends at 36, so the walk accepts a packet at 40. The rewritten first
             // block covers 16 to 66, however, and would overwrite it.
             put_entry(b, 26, 3, 4, 40);
             return parsed(b);
         },
         one,
         {},
         damaged},
        {"packet at offset 65",
         [] {
             Bytes b = wp_file_image(100, 100);
             put_block(b, 16, 2, 20, 0);
             // 65 is the last byte the first block covers. A packet at 66 is kept, as the blank
             // file's type 6 shows.
             put_entry(b, 26, 3, 4, 65);
             return parsed(b);
         },
         one,
         {},
         damaged},
        {"duplicate types", blank_ru51_file, {{3, {}}, {3, {1}}}, {}, bad_type},
        {"type 0", blank_ru51_file, {{0, {}}}, {}, bad_type},
        {"type 0xFFFB", blank_ru51_file, {{0xFFFB, {}}}, {}, bad_type},
        {"type 0xFFFF", blank_ru51_file, {{0xFFFF, {}}}, {}, bad_type},
        {"original image offset overflow",
         [] {
             // The walk never lists such an entry; a value built by hand can.
             WpFile f = blank_ru51_file();
             // 0xFFFFFFF0 + 0x20 passes 32 bits, so the range to be cleared has no valid end.
             f.index.entries.push_back({22100, 0x20, 0xFFFFFFF0});
             return f;
         },
         {},
         drop_originals,
         WpFileError::prefix_rewrite("original image offset overflow")},
        {"index chain that cycles past an end entry",
         [] { return with_original(100, 10, [](Bytes& b) { set_u32le(&b[22], 16); }); },
         {},
         drop_originals,
         WpFileError::prefix_rewrite("invalid prefix index while removing originals")},
        {"index chain that leaves the prefix",
         [] { return with_original(100, 10, [](Bytes& b) { set_u32le(&b[22], 195); }); },
         {},
         drop_originals,
         WpFileError::prefix_rewrite("invalid prefix index while removing originals")},
        {"original image over an index block",
         [] {
             // The image takes 100 to 110 and the chained block starts at 105, so clearing the
             // image would destroy index bytes.
             return with_original(100, 10, [](Bytes& b) {
                 set_u32le(&b[22], 105);
                 put_block(b, 105, 2, 20, 0);
                 put_entry(b, 115, 3, 4, 150);
             });
         },
         {},
         drop_originals,
         WpFileError::prefix_rewrite("original image packet overlaps a prefix index")},
        {"unreadable graphics",
         [] {
             return with_original(100, 10, [](Bytes& b) {
                 put_entry(b, 36, 8, 2, 150);
                 // A picture count of 65535 calls for a size table of 262140 bytes, far more than
                 // the 200-byte prefix holds.
                 put_bytes(b, 150, {0xFF, 0xFF});
             });
         },
         {},
         drop_originals,
         WpFileError::prefix_rewrite("invalid graphics while removing originals")},
        {"original image over graphic data",
         [] {
             // One 10-byte picture: graphics data from 80 to 96.
             return with_original(90, 6, [](Bytes& b) {
                 // The entry lists only 80 to 82, which does not touch the image at 90. The
                 // overlap shows only when the size table is read: 2 + 4 + 10 bytes reach to 96.
                 put_entry(b, 36, 8, 2, 80);
                 put_bytes(b, 80, {1, 0, 10, 0, 0, 0});
             });
         },
         {},
         drop_originals,
         WpFileError::prefix_rewrite("original image packet overlaps graphic data")},
        {"original image over another packet",
         [] { return with_original(100, 10, [](Bytes& b) { put_entry(b, 36, 3, 10, 105); }); },
         {},
         drop_originals,
         WpFileError::prefix_rewrite("overlapping original image packet")},
        {"graphics packet shorter than its listed count",
         blank_ru51_file,
         {{3, {1}}, {8, {0}}},
         {},
         WpFileError::prefix_rewrite("invalid regenerated header")},
        {"too many packets",
         [] {
             // The packet list stays empty here and is filled in the loop below, with one packet
             // more than a block can index.
             Bytes b = wp_file_image(66, 66);
             put_block(b, 16, 1, 10, 0);
             return parsed(b);
         },
         std::vector<PrefixPacket>(),
         {},
         WpFileError::prefix_rewrite("too many metadata packets")},
    };
    // Each case is copied because the table is const and one case gets its packets added here.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string_view(c.name) == "too many packets") {
            // 6552 entries need 6554 slots, or 65540 bytes, which the block's 16-bit size field
            // cannot hold.
            for (std::uint16_t t = 1; t <= 6552; ++t) c.packets.push_back({t, {}});
        }
        const WpFile file = c.file();
        auto result = rewrite_prefix(file, c.packets, c.remove);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
        EXPECT_EQ(result.error().message().empty(), false);
    }
}

TEST(PrefixRewrite, RefusalTexts) {
    // The message must be the fixed opening followed by the reason, with nothing altered in
    // between.
    for (std::string_view text :
         {"damaged or nonstandard prefix index", "invalid or duplicate packet type", "original image offset overflow",
          "invalid prefix index while removing originals", "original image packet overlaps a prefix index",
          "invalid graphics while removing originals", "original image packet overlaps graphic data",
          "overlapping original image packet", "too many metadata packets", "invalid regenerated header",
          "prefix exceeds the 32-bit offset range"}) {
        EXPECT_EQ(WpFileError::prefix_rewrite(text).message(), "cannot update prefix resources: " + std::string(text));
    }
}

TEST(PrefixRewrite, MostPacketsThatFitOneBlock) {
    std::vector<PrefixPacket> packets;
    // The type 8 packet has one byte but is listed with two. The packet behind it supplies the
    // second, so the listed range stays inside the prefix. In the refusal table the short type 8
    // packet comes last and its range runs past the end.
    for (std::uint16_t t = 1; t <= 6551; ++t) packets.push_back({t, {static_cast<std::uint8_t>(t)}});
    Bytes b = wp_file_image(66, 66);
    put_block(b, 16, 1, 10, 0);
    auto rewritten = rewrite_prefix(parsed(b), packets, {});
    ASSERT_TRUE(rewritten) << rewritten.error().message();
    EXPECT_EQ(rewritten->index.entries.size(), 6551u);
    EXPECT_TRUE(rewritten->index.warnings.empty());
    // Offset 4 of a block is its size field. 6551 entries and two more slots give 65530, the
    // largest multiple of ten that fits 16 bits.
    EXPECT_EQ(get_u16le(&rewritten->bytes[66 + 4]), 6553 * 10);
}

TEST(PrefixRewrite, RemovingAnOriginalImageClearsItsBytes) {
    WpFile file = with_original(100, 10, [](Bytes& b) {
        put_entry(b, 36, 3, 10, 110);
        // Fills the image (100 to 110) and its neighbour of type 3 (110 to 120) with the same
        // value, so clearing one byte too many or too few shows up.
        for (int i = 100; i < 120; ++i) b[static_cast<std::size_t>(i)] = 0x55;
        put_entry(b, 46, 8, 2, 80);
        // One four-byte picture: the graphics data runs from 80 to 90 and stays clear of the image
        // at 100.
        put_bytes(b, 80, {1, 0, 4, 0, 0, 0, 1, 2, 3, 4});
    });
    ASSERT_TRUE(file.index.warnings.empty());
    auto rewritten = rewrite_prefix(file, {}, std::vector<std::uint16_t>{22100});
    ASSERT_TRUE(rewritten) << rewritten.error().message();
    EXPECT_EQ(Bytes(rewritten->bytes.begin() + 100, rewritten->bytes.begin() + 110), Bytes(10, 0));
    EXPECT_EQ(Bytes(rewritten->bytes.begin() + 110, rewritten->bytes.begin() + 120), Bytes(10, 0x55));
    // The kept entries still carry their old offsets, since packets are not moved when another one
    // is removed.
    EXPECT_EQ(rewritten->index.entries, (std::vector<PrefixIndexEntry>{{3, 10, 110}, {8, 2, 80}}));

    // Replacing it puts the new packet in and still clears the old bytes.
    auto replaced = rewrite_prefix(file, std::vector<PrefixPacket>{{22100, {'V', 'T', 'O', 'B'}}}, {});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(Bytes(replaced->bytes.begin() + 100, replaced->bytes.begin() + 110), Bytes(10, 0));

    // A file without one is rewritten with a new index all the same.
    auto plain = rewrite_prefix(blank_ru51_file(), {}, std::vector<std::uint16_t>{22100});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->index.entries, blank_ru51_file().index.entries);
    // Two kept entries need four slots, so the document moves from 76 to 116 although no packet
    // was added or removed.
    EXPECT_EQ(plain->document_offset, 76u + 40u);
}

// Works on `plan_prefix_layout` alone, which takes only numbers, so the limit can be tried without
// a file of four gigabytes.
TEST(PrefixRewrite, OffsetsNeverPass32Bits) {
    constexpr std::uint64_t kMax = 0xFFFFFFFF;
    const auto too_large = WpFileError::prefix_rewrite("prefix exceeds the 32-bit offset range");
    // Fits exactly: block of (1 + 2) × 10 bytes, packet up to the last offset.
    const std::uint64_t fits[] = {kMax - 66 - 30};
    auto layout = plan_prefix_layout(66, 1, fits);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->block, 66u);
    EXPECT_EQ(layout->packet_offsets, std::vector<std::uint32_t>{96});
    EXPECT_EQ(layout->document_offset, kMax);

    struct Case {
        std::uint64_t prefix;
        std::size_t entries;
        std::vector<std::uint64_t> sizes;
    };
    // Each row passes the limit in another term of the sum. Wrapping is the hard part: with the
    // block ending at 96, a size of 2^64 - 1 would wrap the total to 95, which looks like a small,
    // valid offset. Each term has to be checked before it is added.
    const std::vector<Case> cases = {
        {66, 1, {kMax - 96 + 1}},          // the packet ends one past the range
        {kMax + 1, 0, {}},                 // the prefix itself
        {kMax - 19, 0, {}},                // the index block
        {66, 2, {kMax / 2, kMax / 2}},     // two packets together
        {66, 1, {0xFFFFFFFFFFFFFFFFull}},  // a size that would wrap 64 bits
        {66, std::size_t{1} << 62, {}},    // an entry count whose block size wraps
    };
    for (const auto& c : cases) {
        auto r = plan_prefix_layout(c.prefix, c.entries, c.sizes);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), too_large);
    }
}

}  // namespace
}  // namespace vt
