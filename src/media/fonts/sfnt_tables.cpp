/*
 * Reads the family name, style and line metrics straight from raw OpenType table bytes. Single
 * fields go through helpers that give 0 past the end, so a short table acts as if its absent
 * fields were zero, while the name search and the UTF-16 decoder check string bounds themselves.
 * Unless OS/2 asks for its typographic values, the metrics code takes a zero ascender or descender
 * as unset and tries the next source.
 */
#include "media/fonts/sfnt_tables.hpp"

#include <algorithm>
#include <limits>

#include "base/utf8.hpp"

namespace vt {

namespace {

// OS/2 fields used here.
constexpr std::size_t kOs2Version = 0;
constexpr std::size_t kOs2FsSelection = 62;
constexpr std::size_t kOs2TypoAscender = 68;
constexpr std::size_t kOs2TypoDescender = 70;
constexpr std::size_t kOs2TypoLineGap = 72;
constexpr std::size_t kOs2WinAscent = 74;
constexpr std::size_t kOs2WinDescent = 76;
// fsSelection is readable for the style bits only in a table of this size.
constexpr std::size_t kOs2StyleMinLength = 64;

constexpr std::uint16_t kFsItalic = 1u << 0;
constexpr std::uint16_t kFsBold = 1u << 5;
constexpr std::uint16_t kFsUseTypoMetrics = 1u << 7;

// hhea fields.
constexpr std::size_t kHheaAscender = 4;
constexpr std::size_t kHheaDescender = 6;
constexpr std::size_t kHheaLineGap = 8;

// post: the italic angle, a 16.16 fixed-point number.
constexpr std::size_t kPostItalicAngle = 4;

std::int16_t clamp_i16(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// Strings on these platforms are UTF-16BE, as decode_utf16be expects; a Macintosh record holds
// other encodings and would be misread.
bool name_platform_accepted(std::uint16_t platform, std::uint16_t encoding) {
    return platform == 0 || (platform == 3 && (encoding == 0 || encoding == 1));
}

// The string of the first accepted record with this name id, decoded; none
// when there is no such record or its string does not decode.
std::optional<std::string> first_name(ByteView table, std::uint16_t name_id) {
    if (table.size() < 6) return std::nullopt;
    const std::size_t count = sfnt_u16_or_zero(table, 2);
    const std::size_t storage = sfnt_u16_or_zero(table, 4);
    for (std::size_t i = 0; i < count; ++i) {
        // Records of 12 bytes follow a 6-byte header, so record 2 starts at byte 30. The loop
        // stops at the first record that does not fit, whatever count claims.
        const std::size_t record = 6 + i * 12;
        if (record + 12 > table.size()) break;
        const std::uint16_t platform = sfnt_u16_or_zero(table, record);
        const std::uint16_t encoding = sfnt_u16_or_zero(table, record + 2);
        const std::uint16_t id = sfnt_u16_or_zero(table, record + 6);
        if (id != name_id || !name_platform_accepted(platform, encoding)) continue;
        const std::size_t length = sfnt_u16_or_zero(table, record + 8);
        const std::size_t start = storage + sfnt_u16_or_zero(table, record + 10);
        // Testing start first keeps the unsigned subtraction from wrapping. A matching record with
        // a bad range ends the search for this name id; later records are not tried.
        if (start > table.size() || table.size() - start < length) return std::nullopt;
        return decode_utf16be(table.subspan(start, length));
    }
    return std::nullopt;
}

}  // namespace

std::uint16_t sfnt_u16_or_zero(ByteView table, std::size_t offset) { return read_u16be(table, offset).value_or(0); }

// The same 16 bits read as two's complement: 0xFF38 gives -200.
std::int16_t sfnt_i16_or_zero(ByteView table, std::size_t offset) {
    return static_cast<std::int16_t>(sfnt_u16_or_zero(table, offset));
}

std::int32_t sfnt_i32_or_zero(ByteView table, std::size_t offset) {
    return static_cast<std::int32_t>(read_u32be(table, offset).value_or(0));
}

std::optional<std::string> decode_utf16be(ByteView text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const char32_t unit = static_cast<char32_t>((text[i] << 8) | text[i + 1]);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;  // lone low surrogate
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 3 >= text.size()) return std::nullopt;  // high surrogate at the end
            const char32_t low = static_cast<char32_t>((text[i + 2] << 8) | text[i + 3]);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            // Each surrogate carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            // With the loop's own step this passes the whole pair, so the low half is not met
            // again as a lone surrogate.
            i += 2;
            continue;
        }
        append_utf8(out, unit);
    }
    return out;
}

std::optional<std::string> family_from_name_table(ByteView name_table) {
    if (auto typographic = first_name(name_table, 16)) return typographic;
    return first_name(name_table, 1);
}

FaceStyleMetrics face_style_metrics(ByteView hhea, std::optional<ByteView> os2, std::optional<ByteView> post) {
    FaceStyleMetrics m;
    const std::int16_t hhea_asc = sfnt_i16_or_zero(hhea, kHheaAscender);
    const std::int16_t hhea_desc = sfnt_i16_or_zero(hhea, kHheaDescender);
    const std::int16_t hhea_gap = sfnt_i16_or_zero(hhea, kHheaLineGap);

    if (os2) {
        const ByteView t = *os2;
        const std::uint16_t fs_selection = sfnt_u16_or_zero(t, kOs2FsSelection);
        const std::int16_t typo_asc = sfnt_i16_or_zero(t, kOs2TypoAscender);
        const std::int16_t typo_desc = sfnt_i16_or_zero(t, kOs2TypoDescender);
        const std::int16_t typo_gap = sfnt_i16_or_zero(t, kOs2TypoLineGap);
        const std::int32_t win_asc = sfnt_u16_or_zero(t, kOs2WinAscent);
        const std::int32_t win_desc = sfnt_u16_or_zero(t, kOs2WinDescent);

        // The flag bit has this meaning from OS/2 version 4 on, so it is ignored in older tables.
        // When it holds, the typographic values are taken even if they are zero.
        const bool typographic = sfnt_u16_or_zero(t, kOs2Version) >= 4 && (fs_selection & kFsUseTypoMetrics) != 0;
        if (typographic) {
            m.ascender = typo_asc;
            m.descender = typo_desc;
            m.line_gap = typo_gap;
        } else {
            // Ascender and descender fall back separately: hhea, then typographic, then Windows.
            // The Windows values are unsigned and the descent counts downwards, hence the minus
            // sign: 250 becomes -250. Clamping makes an ascent of 40000 into 32767 instead of
            // wrapping negative.
            m.ascender = hhea_asc != 0 ? hhea_asc : (typo_asc != 0 ? typo_asc : clamp_i16(win_asc));
            m.descender = hhea_desc != 0 ? hhea_desc : (typo_desc != 0 ? typo_desc : clamp_i16(-win_desc));
            // One zero in hhea is enough to drop its gap: with hhea 900 and 0, typographic
            // descender -250 and gap 50, the result is 900, -250 and 50.
            if (hhea_asc == 0 || hhea_desc == 0) {
                m.line_gap = (typo_asc != 0 || typo_desc != 0) ? typo_gap : 0;
            } else {
                m.line_gap = hhea_gap;
            }
        }
        if (t.size() >= kOs2StyleMinLength) {
            m.bold = (fs_selection & kFsBold) != 0;
            m.italic = (fs_selection & kFsItalic) != 0;
        }
    } else {
        m.ascender = hhea_asc;
        m.descender = hhea_desc;
        m.line_gap = hhea_gap;
    }
    // Only zero or not matters here, so the fixed-point value needs no conversion. A slant can set
    // italic but an upright angle does not clear the OS/2 flag.
    if (post && sfnt_i32_or_zero(*post, kPostItalicAngle) != 0) m.italic = true;
    return m;
}

}  // namespace vt
