/*
 * Maps a character to a glyph id straight from the table's bytes. The table's records are walked
 * in order, unsuitable subtables are skipped, and the subtable's format number picks one reader.
 * Every reader takes offsets from the subtable's start, gives up at the first failed read and
 * passes its result through the same glyph id filter. Nothing is stored between calls.
 */
#include "media/equation_raster/font/cmap_lookup.hpp"

namespace vt {

namespace {

using Glyph = std::optional<std::uint16_t>;

// A glyph id; 0 (the missing glyph) counts as unmapped.
Glyph mapped(std::uint64_t glyph) {
    // Formats 12 and 13 carry 32-bit glyph values, so one above 0xFFFF is refused here rather than
    // cut down to some other glyph.
    if (glyph == 0 || glyph > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(glyph);
}

Glyph format0(ByteView t, char32_t c) {
    if (c > 0xFF) return std::nullopt;
    // The glyph array of single bytes follows a 6-byte header.
    const auto g = read_u8(t, 6 + std::size_t{c});
    return g ? mapped(*g) : std::nullopt;
}

// High-byte mapping: a code's high byte selects a sub-header (subHeaderKeys
// hold its index times 8); a key of 0 marks a single-byte code, read with
// sub-header 0.
Glyph format2(ByteView t, char32_t c) {
    if (c > 0xFFFF) return std::nullopt;
    const std::size_t high = c >> 8;
    const std::size_t low = c & 0xFF;
    // A two-byte code is looked up by its high byte, a one-byte code by itself: 0x8140 reads the
    // key at 6 + 2 * 0x81 = 264, 0x41 the one at 136.
    const auto key = read_u16be(t, 6 + 2 * (high == 0 ? low : high));
    if (!key) return std::nullopt;
    // A high byte with key 0 is a complete one-byte code, so it cannot lead a pair.
    if (high != 0 && *key == 0) return std::nullopt;
    if (high == 0 && *key != 0) return std::nullopt;  // a lead byte alone
    // Sub-headers of 8 bytes start after the 256 two-byte keys. The division and multiplication
    // round a key down to a whole sub-header: 16 stays 16, giving 534.
    const std::size_t header = 6 + 512 + std::size_t{*key} / 8 * 8;
    const auto first = read_u16be(t, header);
    const auto count = read_u16be(t, header + 2);
    const auto delta = read_u16be(t, header + 4);
    const auto range_offset = read_u16be(t, header + 6);
    if (!first || !count || !delta || !range_offset) return std::nullopt;
    if (low < *first || low - *first >= *count) return std::nullopt;
    // The offset counts from the idRangeOffset field itself.
    const auto glyph = read_u16be(t, header + 6 + *range_offset + 2 * (low - *first));
    // Zero is tested before the delta is added, since the addition would turn the missing glyph
    // into a real id.
    if (!glyph || *glyph == 0) return std::nullopt;
    return mapped((std::uint32_t{*glyph} + *delta) & 0xFFFF);
}

Glyph format4(ByteView t, char32_t c) {
    if (c > 0xFFFF) return std::nullopt;
    const auto seg_x2 = read_u16be(t, 6);
    if (!seg_x2) return std::nullopt;
    const std::size_t segs = *seg_x2 / 2;
    // Four parallel arrays of two-byte values, with two bytes of padding after the ends. Three
    // segments put them at 14, 22, 28 and 34.
    const std::size_t ends = 14, starts = 16 + 2 * segs, deltas = 16 + 4 * segs, ranges = 16 + 6 * segs;
    // The first segment whose end is at or after the character.
    std::size_t lo = 0, hi = segs;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const auto end = read_u16be(t, ends + 2 * mid);
        if (!end) return std::nullopt;
        if (*end < c) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // Segments are found by their end alone, so a character in a gap lands on the next segment and
    // is refused below by its start.
    if (lo == segs) return std::nullopt;
    const auto start = read_u16be(t, starts + 2 * lo);
    const auto delta = read_u16be(t, deltas + 2 * lo);
    const auto range_offset = read_u16be(t, ranges + 2 * lo);
    if (!start || !delta || !range_offset || c < *start) return std::nullopt;
    // The delta is added modulo 65536, which lets it act as a negative number: 0x41 + 0xFFC4 =
    // 0x10005 gives glyph 5.
    if (*range_offset == 0) return mapped((c + *delta) & 0xFFFF);
    // The offset counts from this segment's own range offset field, not from the start of the
    // subtable.
    const auto glyph = read_u16be(t, ranges + 2 * lo + *range_offset + 2 * (c - *start));
    if (!glyph || *glyph == 0) return std::nullopt;
    return mapped((std::uint32_t{*glyph} + *delta) & 0xFFFF);
}

Glyph format6(ByteView t, char32_t c) {
    const auto first = read_u16be(t, 6);
    const auto count = read_u16be(t, 8);
    // The test against first comes before the subtraction, which is unsigned and would wrap.
    if (!first || !count || c < *first || c - *first >= *count) return std::nullopt;
    const auto glyph = read_u16be(t, 10 + 2 * std::size_t{c - *first});
    return glyph ? mapped(*glyph) : std::nullopt;
}

Glyph format10(ByteView t, char32_t c) {
    const auto first = read_u32be(t, 12);
    const auto count = read_u32be(t, 16);
    if (!first || !count || c < *first || c - *first >= *count) return std::nullopt;
    const auto glyph = read_u16be(t, 20 + 2 * std::size_t{c - *first});
    return glyph ? mapped(*glyph) : std::nullopt;
}

// Sequential groups (12: the glyph counts up from the group's first) and
// many-to-one groups (13: one glyph for the whole group).
Glyph format12_13(ByteView t, char32_t c, bool constant) {
    // The group count comes from the table unchecked; a probe past the end of the bytes fails its
    // read and ends the search.
    const auto groups = read_u32be(t, 12);
    if (!groups) return std::nullopt;
    std::size_t lo = 0, hi = *groups;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const std::size_t at = 16 + 12 * mid;
        const auto start = read_u32be(t, at);
        const auto end = read_u32be(t, at + 4);
        const auto glyph = read_u32be(t, at + 8);
        if (!start || !end || !glyph) return std::nullopt;
        if (c > *end) {
            lo = mid + 1;
        } else if (c < *start) {
            hi = mid;
        } else {
            // The sum is made in 64 bits so that a huge start glyph cannot wrap round to a small
            // valid id.
            return mapped(constant ? std::uint64_t{*glyph} : std::uint64_t{*glyph} + (c - *start));
        }
    }
    return std::nullopt;
}

}  // namespace

bool cmap_subtable_is_asked(std::uint16_t platform, std::uint16_t encoding, std::uint16_t format) {
    const bool unicode = platform == 0 || (platform == 3 && encoding == 1) ||
                         (platform == 3 && encoding == 10 && (format == 12 || format == 13));
    if (!unicode) return false;
    switch (format) {
        case 0:
        case 2:
        case 4:
        case 6:
        case 10:
        case 12:
        case 13: return true;
        default: return false;
    }
}

// Goes by the format alone; platform and encoding are judged beforehand. A format added to one of
// the two switches needs the other as well.
std::optional<std::uint16_t> cmap_subtable_glyph(ByteView subtable, char32_t c) {
    const auto format = read_u16be(subtable, 0);
    if (!format) return std::nullopt;
    switch (*format) {
        case 0: return format0(subtable, c);
        case 2: return format2(subtable, c);
        case 4: return format4(subtable, c);
        case 6: return format6(subtable, c);
        case 10: return format10(subtable, c);
        case 12: return format12_13(subtable, c, false);
        case 13: return format12_13(subtable, c, true);
        default: return std::nullopt;
    }
}

std::optional<std::uint16_t> cmap_glyph_index(ByteView cmap, char32_t c) {
    const auto count = read_u16be(cmap, 2);
    if (!count) return std::nullopt;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::size_t record = 4 + 8 * i;
        const auto platform = read_u16be(cmap, record);
        const auto encoding = read_u16be(cmap, record + 2);
        const auto offset = read_u32be(cmap, record + 4);
        // A record that cannot be read ends the whole lookup, while a bad offset or an unsuitable
        // subtable only passes on to the next record.
        if (!platform || !encoding || !offset) return std::nullopt;
        if (*offset >= cmap.size()) continue;
        const ByteView subtable = cmap.subspan(*offset);
        const auto format = read_u16be(subtable, 0);
        if (!format || !cmap_subtable_is_asked(*platform, *encoding, *format)) continue;
        if (const auto glyph = cmap_subtable_glyph(subtable, c)) return glyph;
    }
    return std::nullopt;
}

}  // namespace vt
