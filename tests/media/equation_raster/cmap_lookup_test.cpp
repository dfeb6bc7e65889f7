// The character-map walk: Unicode subtables only, in the table's order, each
// format read by its own rules.
#include "media/equation_raster/font/cmap_lookup.hpp"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace vt {
namespace {

// Writes the high byte first, as font tables require: 0x0141 becomes 01 41. The parameter is 32
// bits wide so that computed sizes fit without a cast, but only the low 16 bits are kept.
void u16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void u32(Bytes& b, std::uint32_t v) { put_u32be(b, v); }

// Platform and encoding go into the directory record, while bytes is the subtable body that the
// record's offset points to.
struct Subtable {
    std::uint16_t platform;
    std::uint16_t encoding;
    Bytes bytes;
};

// Builds a whole table: a 4-byte header, one 8-byte record for each subtable, then the bodies.
// Records keep the order of the argument, which the order test relies on.
Bytes cmap_of(const std::vector<Subtable>& subtables) {
    Bytes out;
    u16(out, 0);
    u16(out, static_cast<std::uint32_t>(subtables.size()));
    // Offsets count from the start of the table, so the first body lies behind all records: with
    // two subtables that is 4 + 16 = 20. The bodies must be appended in the same order as the
    // records, or the running sum would point into the wrong one.
    std::size_t offset = 4 + 8 * subtables.size();
    for (const auto& s : subtables) {
        u16(out, s.platform);
        u16(out, s.encoding);
        u32(out, static_cast<std::uint32_t>(offset));
        offset += s.bytes.size();
    }
    for (const auto& s : subtables) out.insert(out.end(), s.bytes.begin(), s.bytes.end());
    return out;
}

// Segments (start, end, glyph of start) with deltas, closed by the 0xFFFF
// segment.
Bytes format4(std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>> segments) {
    // Segments are written in the order given, so callers must pass them in ascending order for
    // this closing one to come last.
    segments.emplace_back(0xFFFF, 0xFFFF, 0);
    const auto n = static_cast<std::uint32_t>(segments.size());
    Bytes b;
    u16(b, 4);
    // The 16 bytes are seven header fields and one padding field; each segment adds four 16-bit
    // values. One segment from the caller plus the closing one gives 32.
    u16(b, 16 + 8 * n);
    u16(b, 0);
    u16(b, 2 * n);
    // The three binary-search hints stay zero, so a lookup that trusted them would fail these
    // tests.
    u16(b, 0);
    u16(b, 0);
    u16(b, 0);
    for (const auto& [start, end, glyph] : segments) u16(b, end);
    u16(b, 0);
    for (const auto& [start, end, glyph] : segments) u16(b, start);
    // The delta is stored modulo 65536. For 'a' (97) with glyph 100 it is 3, so 'c' (99) gives
    // 102; for 'A' (65) with glyph 5 it wraps to 0xFFC4, and adding 65 wraps back to 5. The
    // closing segment's delta of 1 turns 0xFFFF into glyph 0, which means no glyph.
    for (const auto& [start, end, glyph] : segments) u16(b, start == 0xFFFF ? 1 : (glyph - start) & 0xFFFF);
    for (std::uint32_t i = 0; i < n; ++i) u16(b, 0);
    return b;
}

// A format 4 segment read through its glyph array (idRangeOffset != 0).
Bytes format4_indexed(std::uint16_t start, std::vector<std::uint16_t> glyphs) {
    // The end is inclusive: three glyphs from 0x30 end at 0x32. The glyph list must not be empty,
    // or the end would fall before the start.
    const auto end = static_cast<std::uint16_t>(start + glyphs.size() - 1);
    Bytes b;
    u16(b, 4);
    // The length field is left at 0, yet the cases expect glyphs from this subtable, so the lookup
    // can't depend on it.
    u16(b, 0);
    u16(b, 0);
    u16(b, 4);  // two segments
    u16(b, 0);
    u16(b, 0);
    u16(b, 0);
    u16(b, end);
    u16(b, 0xFFFF);
    u16(b, 0);
    u16(b, start);
    u16(b, 0xFFFF);
    u16(b, 0);  // deltas
    u16(b, 1);
    // For '2' (0x32) the index is 2, so its glyph lies 4 + 2 * 2 = 8 bytes from this field and is
    // 9. The entry for '1' is 0, which counts as no glyph.
    u16(b, 4);  // from the first idRangeOffset past both to the glyph array
    u16(b, 0);
    for (const std::uint16_t g : glyphs) u16(b, g);
    return b;
}

Bytes format0(std::uint8_t code, std::uint8_t glyph) {
    Bytes b;
    u16(b, 0);
    u16(b, 262);
    u16(b, 0);
    // The header takes 6 bytes and the 256 one-byte glyphs the rest; the zero fill leaves all
    // codes but one unmapped.
    b.resize(262, 0);
    b[6 + code] = glyph;
    return b;
}

// Covers one unbroken run of characters. With first 0x100 and three glyphs, U+0102 is entry 2 and
// U+0103 lies just past the end.
Bytes format6(std::uint16_t first, const std::vector<std::uint16_t>& glyphs) {
    Bytes b;
    u16(b, 6);
    u16(b, static_cast<std::uint32_t>(10 + 2 * glyphs.size()));
    u16(b, 0);
    u16(b, first);
    u16(b, static_cast<std::uint32_t>(glyphs.size()));
    for (const auto g : glyphs) u16(b, g);
    return b;
}

// The same dense run with 32-bit fields, which lets it start beyond U+FFFF.
Bytes format10(std::uint32_t first, const std::vector<std::uint16_t>& glyphs) {
    Bytes b;
    u16(b, 10);
    u16(b, 0);
    u32(b, static_cast<std::uint32_t>(20 + 2 * glyphs.size()));
    u32(b, 0);
    u32(b, first);
    u32(b, static_cast<std::uint32_t>(glyphs.size()));
    for (const auto g : glyphs) u16(b, g);
    return b;
}

// Serves formats 12 and 13, whose layout is the same. In 12 the glyph counts up with the
// character, so 0x1D402 in a group from 0x1D400 gives 500 + 2 = 502; in 13 the whole group shares
// one glyph.
Bytes format12(std::uint16_t format,
               const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>>& groups) {
    Bytes b;
    u16(b, format);
    u16(b, 0);
    u32(b, static_cast<std::uint32_t>(16 + 12 * groups.size()));
    u32(b, 0);
    u32(b, static_cast<std::uint32_t>(groups.size()));
    for (const auto& [start, end, glyph] : groups) {
        u32(b, start);
        u32(b, end);
        u32(b, glyph);
    }
    return b;
}

// Format 2 with sub-header 0 for single bytes (0x41 -> 20) and sub-header 1
// for the lead byte 0x81 (0x8140 -> 30 + 5).
Bytes format2() {
    Bytes b;
    u16(b, 2);
    u16(b, 0);
    u16(b, 0);
    // A key is the sub-header's index times 8, so 8 selects sub-header 1. Lead byte 0x82 keeps key
    // 0, which marks a single byte, so U+8240 finds nothing.
    for (int high = 0; high < 256; ++high) u16(b, high == 0x81 ? 8 : 0);
    const std::size_t headers = b.size();
    // Sub-header 0: codes 0x41.. (1 entry), glyph array right after both headers.
    u16(b, 0x41);
    u16(b, 1);
    u16(b, 0);
    u16(b, 8 + 2);  // from this field to the first glyph (past sub-header 1)
    // Sub-header 1: low bytes 0x40.. (1 entry), delta 5.
    u16(b, 0x40);
    u16(b, 1);
    u16(b, 5);
    u16(b, 2 + 2);  // from this field to the second glyph
    // Both range offsets above are counted by hand from two headers of 8 bytes each; this catches
    // a layout change that would make them wrong.
    EXPECT_EQ(b.size(), headers + 16);
    u16(b, 20);
    u16(b, 30);
    return b;
}

Bytes format14() {
    Bytes b;
    u16(b, 14);
    u32(b, 10);
    u32(b, 0);
    return b;
}

TEST(CmapLookup, EachFormatMapsItsCharacters) {
    struct Case {
        const char* name;
        Bytes subtable;
        char32_t c;
        std::optional<std::uint16_t> glyph;
    };
    // U+0141 has the low byte 0x41, so a format 0 lookup that cut the character down to a byte
    // would wrongly return the glyph of 'A'.
    const std::vector<Case> cases = {
        {"0", format0('A', 9), U'A', 9},
        {"0 beyond a byte", format0('A', 9), U'\u0141', std::nullopt},
        {"2 single byte", format2(), U'A', 20},
        {"2 two bytes", format2(), U'\u8140', 35},
        {"2 lead byte without a sub-header", format2(), U'\u8240', std::nullopt},
        {"4 delta", format4({{'a', 'z', 100}}), U'c', 102},
        {"4 below the segment", format4({{'a', 'z', 100}}), U'A', std::nullopt},
        {"4 beyond the plane", format4({{'a', 'z', 100}}), U'\U0001D465', std::nullopt},
        {"4 glyph array", format4_indexed(0x30, {7, 0, 9}), U'2', 9},
        {"4 glyph array zero", format4_indexed(0x30, {7, 0, 9}), U'1', std::nullopt},
        {"6", format6(0x100, {0, 44, 45}), U'\u0102', 45},
        {"6 beyond", format6(0x100, {0, 44, 45}), U'\u0103', std::nullopt},
        {"10", format10(0x1D400, {3, 4}), U'\U0001D401', 4},
        {"12", format12(12, {{0x41, 0x5A, 10}, {0x1D400, 0x1D433, 500}}), U'\U0001D402', 502},
        {"12 between groups", format12(12, {{0x41, 0x5A, 10}, {0x1D400, 0x1D433, 500}}), U'\u0100', std::nullopt},
        {"13", format12(13, {{0x2000, 0x200A, 77}}), U'\u2005', 77},
        {"14 is passed over", format14(), U'A', std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cmap_subtable_glyph(c.subtable, c.c), c.glyph) << c.name;
}

TEST(CmapLookup, UnicodeSubtablesAreAskedInTheirOrder) {
    // The glyph numbers tell which subtable answered. 'A' is in four subtables with 16-bit data
    // and must give 5, from the first one asked; 'B' is missing there and falls through to 40 + 1
    // = 41.
    const Bytes cmap = cmap_of({
        {1, 0, format6('A', {90})},                        // Macintosh: never asked
        {3, 10, format4({{'A', 'A', 91}})},                // UCS-4 encoding in format 4: passed over
        {3, 0, format4({{'A', 'A', 92}})},                 // symbol encoding: passed over
        {0, 3, format4({{'A', 'A', 5}, {'C', 'C', 6}})},   // the first Unicode table
        {3, 1, format4({{'A', 'B', 40}})},                 // asked for what the first lacks
        {3, 10, format12(12, {{0x1D400, 0x1D401, 300}})},  // UCS-4 in format 12
    });
    EXPECT_EQ(cmap_glyph_index(cmap, U'A'), 5);
    EXPECT_EQ(cmap_glyph_index(cmap, U'B'), 41);
    EXPECT_EQ(cmap_glyph_index(cmap, U'C'), 6);
    EXPECT_EQ(cmap_glyph_index(cmap, U'\U0001D401'), 301);
    EXPECT_EQ(cmap_glyph_index(cmap, U'D'), std::nullopt);
}

TEST(CmapLookup, WhichSubtablesAreAsked) {
    // The arguments are platform, encoding and format. The same pair 3, 10 is accepted with
    // formats 12 and 13 but not with 4, so the format has to be known before the decision.
    EXPECT_TRUE(cmap_subtable_is_asked(0, 3, 4));
    EXPECT_TRUE(cmap_subtable_is_asked(0, 6, 13));
    EXPECT_TRUE(cmap_subtable_is_asked(3, 1, 4));
    EXPECT_TRUE(cmap_subtable_is_asked(3, 10, 12));
    EXPECT_TRUE(cmap_subtable_is_asked(3, 10, 13));
    EXPECT_FALSE(cmap_subtable_is_asked(3, 10, 4));
    EXPECT_FALSE(cmap_subtable_is_asked(0, 3, 8));
    EXPECT_FALSE(cmap_subtable_is_asked(0, 5, 14));
    EXPECT_FALSE(cmap_subtable_is_asked(1, 0, 6));
    EXPECT_FALSE(cmap_subtable_is_asked(3, 0, 4));
}

TEST(CmapLookup, DamagedTablesMapNothing) {
    Bytes cmap = cmap_of({{0, 3, format4({{'a', 'z', 100}})}});
    // The body starts at byte 12, so this cut leaves 8 bytes of it: the directory is whole and the
    // segment arrays are gone.
    EXPECT_EQ(cmap_glyph_index(Bytes(cmap.begin(), cmap.begin() + 20), U'c'), std::nullopt);
    cmap[8] = 0xFF;  // the offset points past the end
    EXPECT_EQ(cmap_glyph_index(cmap, U'c'), std::nullopt);
    // The header announces 65535 records and none follow.
    EXPECT_EQ(cmap_glyph_index(Bytes{0, 0, 0xFF, 0xFF}, U'c'), std::nullopt);
}

}  // namespace
}  // namespace vt
