/*
 * Turns the raw bytes of one WP 5.1 function into a typed value and pairs that value with a copy
 * of the bytes. The first byte picks one of three decoders, for single-byte, fixed-length and
 * variable-length functions, and the variable-length one branches again on function and subcode.
 * Each branch checks a minimum or exact length before it reads fields at fixed offsets, and a code
 * that is too short or not recognised gives none. No state is kept between calls; the font list
 * passed in serves only to name the font of a font change.
 */
#include "document/formatting/format_decode.hpp"

#include <array>
#include <string_view>

#include "base/utf8.hpp"

namespace vt {
namespace fk = format_kind;

namespace {

// A read outside the code gives 0, which looks the same as a stored 0, so callers check the length
// first wherever that difference matters.
std::uint16_t u16_at(ByteView code, std::size_t offset) { return read_u16le(code, offset).value_or(0); }
std::uint8_t u8_at(ByteView code, std::size_t offset) { return read_u8(code, offset).value_or(0); }

// Single-byte formatting codes 0x81..0x8F: membership mask, variant number
// and payload (the on/hard flag), indexed by code - 0x81.
constexpr std::uint16_t kSingleByteMask = 0x46C7;
// The zeros at positions the mask leaves out are fillers, not variant 0; the mask test has to come
// before this lookup.
constexpr std::array<std::uint8_t, 15> kSingleByteVariant = {21, 21, 20, 0, 0, 0, 1, 1, 0, 2, 2, 0, 0, 0, 20};
constexpr std::array<std::uint8_t, 15> kSingleBytePayload = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};

// Example: 0x8A gives k = 9, bit 9 of the mask is set, the variant is 2 and the payload 1, so the
// result is WidowOrphan with on set. 0x84 gives k = 3, whose mask bit is clear, so it is no
// formatting code.
std::optional<FormatKind> decode_single_byte(std::uint8_t code) {
    if (code < 0x81 || code > 0x8F) return std::nullopt;
    const unsigned k = code - 0x81u;
    if ((kSingleByteMask & (1u << k)) == 0) return std::nullopt;
    const bool flag = kSingleBytePayload[k] != 0;
    switch (kSingleByteVariant[k]) {
        case 1: return fk::Columns{flag};
        case 2: return fk::WidowOrphan{flag};
        case 20: return fk::EndAlign{flag};
        case 21: return fk::RightJustification{flag};
        default: return std::nullopt;
    }
}

fk::Indent indent_fields(ByteView code) {
    const std::uint8_t flags = u8_at(code, 1);
    return fk::Indent{
        .both_sides = (flags & 0x01) != 0,
        .bit4 = (flags & 0x10) != 0,
        .amount = u16_at(code, 2),
        .left_margin = u16_at(code, 4),
        .position = u16_at(code, 6),
        .word8 = u16_at(code, 8),
    };
}

// Needs a non-empty code. The 0xC1 and 0xC2 lengths must match exactly, because the field readers
// fill missing bytes with zeros instead of failing.
std::optional<FormatKind> decode_fixed(ByteView code) {
    switch (code[0]) {
        case 0xC1:
            if (code.size() == 9) return tab_align_fields(code);
            return std::nullopt;
        case 0xC2:
            if (code.size() == 11) return indent_fields(code);
            return std::nullopt;
        case 0xC6: return fk::EndIndent{};
        default: return std::nullopt;
    }
}

fk::PaperSize paper_size_fields(ByteView code) {
    fk::PaperSize paper;
    // Name and dimensions each have a preferred place and a fallback, chosen independently: the
    // name may come from offset 151 while the dimensions come from 99 and 101.
    paper.name = read_paper_name(code, 151);
    if (!paper.name) paper.name = read_paper_name(code, 104);
    std::uint16_t a = u16_at(code, 146);
    std::uint16_t b = u16_at(code, 148);
    // One zero dimension discards both, so width and height are never mixed from the two places.
    if (a == 0 || b == 0) {
        a = u16_at(code, 99);
        b = u16_at(code, 101);
    }
    const std::uint8_t orientation = u8_at(code, 193);
    paper.orientation = PaperOrientation::from_byte(orientation);
    // The stored pair is taken in order only for orientation 1; for 0 and any other byte it is
    // swapped. With a = 13200 and b = 10200, orientation 0 gives width 10200 and height 13200.
    if (orientation == 1) {
        paper.width = a;
        paper.height = b;
    } else {
        paper.width = b;
        paper.height = a;
    }
    return paper;
}

// The caller guarantees two bytes. Each case's minimum length covers the offsets it reads,
// including the unchecked code[5] and code[7], so lowering a minimum could read past the end.
std::optional<FormatKind> decode_d0(ByteView code) {
    const std::size_t n = code.size();
    switch (code[1]) {
        case 0:
            if (n >= 12) return fk::LineHeight{u16_at(code, 6)};
            break;
        case 1:
            if (n >= 16) return fk::LeftRightMargins{u16_at(code, 8), u16_at(code, 10)};
            break;
        case 2:
            if (n >= 12) return fk::LineSpacing{u16_at(code, 6)};
            break;
        case 4:
            if (n >= 208) {
                fk::TabSet tabs{collect_tab_stops(code), std::nullopt};
                // The base is optional: a code of 208 to 211 bytes still gives its stops but no
                // base, and a stored 0xFFFF also means no base.
                if (n >= 212 && u16_at(code, 206) != 0xFFFF) tabs.base = u16_at(code, 206);
                return tabs;
            }
            break;
        case 5:
            if (n >= 16) return fk::TopBottomMargins{u16_at(code, 8), u16_at(code, 10)};
            break;
        case 6:
            if (n >= 10) return fk::Justification{JustificationValue::from_byte(code[5])};
            break;
        case 8:
            if (n >= 14) return fk::PageNumberPosition{PageNumberPlace::from_byte(code[7]), u16_at(code, 8)};
            break;
        case 11:
            if (n >= 251) return paper_size_fields(code);
            break;
        default: break;
    }
    return std::nullopt;
}

std::optional<FormatKind> decode_font(std::span<const CatalogFont> fonts, ByteView code) {
    // The 39-byte minimum covers the direct indexing below, which goes up to code[34].
    if (code[1] != 1 || code.size() < 39) return std::nullopt;
    fk::Font font;
    font.size = u16_at(code, 32);
    font.match_word = u16_at(code, 30);
    font.flags = code[34];
    font.byte4 = code[4];
    font.font_number = code[29];
    font.name_hash = code[21];
    // The name comes from the catalogue, not from the code, so it may stay empty while the hash,
    // match word and font number are still kept in the value.
    font.name = resolve_code_font(fonts, font.name_hash, font.match_word, font.font_number);
    return font;
}

std::optional<FormatKind> decode_variable(std::span<const CatalogFont> fonts, ByteView code) {
    if (code.size() < 2) return std::nullopt;
    const std::uint8_t function = code[0];
    const std::uint8_t subcode = code[1];
    switch (function) {
        case 0xD0: return decode_d0(code);
        case 0xD1: return decode_font(fonts, code);
        case 0xD2:
        case 0xDC:
        case 0xDD: return decode_definition_code(code);
        case 0xD3:
            if (subcode == 1 && code.size() >= 10)
                return fk::UnderlineMode{(code[5] & 0x01) != 0, (code[5] & 0x02) != 0};
            return std::nullopt;
        case 0xD9:
            // Both values are signed: a stored 0xFFFF becomes -1.
            if (subcode == 5 && code.size() >= 16)
                return fk::Leading{static_cast<std::int16_t>(u16_at(code, 8)),
                                   static_cast<std::int16_t>(u16_at(code, 10))};
            return std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<FormatCode> decode_format_bytes(std::span<const CatalogFont> fonts, ByteView code) {
    if (code.empty()) return std::nullopt;
    const std::uint8_t lead = code[0];
    std::optional<FormatKind> kind;
    // Lead bytes below 0x80 and 0xFF match no range and leave the kind empty, which gives none.
    if (lead >= 0x80 && lead <= 0xBF)
        kind = decode_single_byte(lead);
    else if (lead >= 0xC0 && lead <= 0xCF)
        kind = decode_fixed(code);
    else if (lead >= 0xD0 && lead <= 0xFE)
        kind = decode_variable(fonts, code);
    if (!kind) return std::nullopt;
    // The bytes are copied, so the result does not depend on the lifetime of the caller's view.
    return FormatCode{Bytes(code.begin(), code.end()), std::move(*kind)};
}

std::optional<FormatCode> decode_format_code(std::span<const CatalogFont> fonts, const CodeToken& token) {
    switch (token.kind.tag) {
        case CodeTokenKindTag::SingleByte:
        case CodeTokenKindTag::FixedLength:
        case CodeTokenKindTag::VariableLength: return decode_format_bytes(fonts, token.bytes);
        default: return std::nullopt;
    }
}

std::optional<std::string> resolve_code_font(std::span<const CatalogFont> fonts, std::uint8_t name_hash,
                                             std::uint16_t match_word, std::uint8_t font_number) {
    // A zero hash or a zero match word counts as absent and skips its step. A hash shared by
    // several fonts is ambiguous, so it decides nothing and the match word is tried next.
    if (name_hash != 0) {
        const CatalogFont* found = nullptr;
        std::size_t count = 0;
        for (const CatalogFont& font : fonts) {
            if (font.name_hash == name_hash) {
                found = &font;
                ++count;
            }
        }
        if (count == 1) return found->name;
    }
    if (match_word != 0) {
        for (const CatalogFont& font : fonts)
            if (font.match_word == match_word) return font.name;
    }
    if (font_number < fonts.size()) return fonts[font_number].name;
    return std::nullopt;
}

std::optional<TabStop> read_tab_stop(ByteView code, std::size_t slot) {
    if (slot >= 40) return std::nullopt;
    // Positions are two bytes each from 104 and types are packed two to a byte from 184, the even
    // slot in the low nibble. Slot 5 reads its position at 114 and its type from the high nibble
    // of byte 186.
    auto position = read_u16le(code, 104 + 2 * slot);
    auto types = read_u8(code, 184 + slot / 2);
    if (!position || !types || *position == 0xFFFF) return std::nullopt;
    const std::uint8_t nibble = (slot % 2 == 0) ? (*types & 0x0F) : (*types >> 4);
    return TabStop{TabType::from_nibble(nibble), *position};
}

std::vector<TabStop> collect_tab_stops(ByteView code) {
    std::vector<TabStop> stops;
    for (std::size_t slot = 0; slot < 40; ++slot)
        if (auto stop = read_tab_stop(code, slot)) stops.push_back(*stop);
    return stops;
}

std::optional<std::string> read_paper_name(ByteView code, std::size_t offset) {
    auto length = read_u8(code, offset);
    if (!length) return std::nullopt;
    const std::size_t start = offset + 1;
    const std::size_t limit = std::min<std::size_t>(*length, 41);
    std::size_t end = start;
    while (end < code.size() && end - start < limit && code[end] != 0) ++end;
    // True for a zero length, for text that starts with a zero byte and for a field that begins at
    // or past the end of the code.
    if (end <= start) return std::nullopt;
    const std::string name =
        utf8_lossy(std::string_view(reinterpret_cast<const char*>(code.data() + start), end - start));
    std::string text(trim_white_space(name));
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::vector<ColumnEdges>> column_margins(ByteView code) {
    auto count_byte = read_u8(code, 101);
    if (!count_byte) return std::nullopt;
    // The low five bits hold the column count and higher bits carry other information. 0x43 gives
    // 3 columns here, and the caller reads the same byte, being above 63, as parallel.
    const std::size_t n = *count_byte & 0x1F;
    if (n < 2 || n > 24) return std::nullopt;
    std::vector<ColumnEdges> columns;
    columns.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Each column takes four bytes, left edge then right edge; column 2, counted from 0, is
        // read at 110 and 112.
        auto left = read_u16le(code, 102 + 4 * i);
        auto right = read_u16le(code, 104 + 4 * i);
        if (!left || !right) return std::nullopt;
        columns.push_back({*left, *right});
    }
    return columns;
}

std::optional<std::vector<std::uint16_t>> read_table_column_widths(ByteView code) {
    const std::size_t length = code.size();
    if (length < 58) return std::nullopt;
    const std::size_t c = u16_at(code, 6);
    // The first count c shifts everything after it by 5 bytes per entry, so it has to be checked
    // before the second count e can be located. With c = 2 and e = 3, e is read at 40, the widths
    // at 62, 64 and 66, and the code needs at least 83 bytes.
    if (c > 32 || length < 5 * c + 58) return std::nullopt;
    const std::size_t e = u16_at(code, 5 * c + 30);
    if (e < 1 || e > 32 || length < 5 * e + 5 * c + 58) return std::nullopt;
    std::vector<std::uint16_t> widths;
    widths.reserve(e);
    for (std::size_t i = 0; i < e; ++i) widths.push_back(u16_at(code, 5 * c + 52 + 2 * i));
    return widths;
}

std::optional<FormatKind> decode_definition_code(ByteView code) {
    if (code.size() < 2) return std::nullopt;
    const std::uint8_t function = code[0];
    const std::uint8_t subcode = code[1];
    const std::size_t length = code.size();
    if (function == 0xD2) {
        if (subcode == 0x01 && length >= 202) {
            auto columns = column_margins(code);
            if (!columns) return std::nullopt;
            return fk::ColumnDefinition{code[101] > 63, std::move(*columns)};
        }
        if (subcode == 0x0B) {
            auto widths = read_table_column_widths(code);
            if (!widths) return std::nullopt;
            return fk::TableDefinition{std::move(*widths)};
        }
        return std::nullopt;
    }
    if (function != 0xDC && function != 0xDD) return std::nullopt;
    // Rows and table-off are accepted under both function bytes, cells only under 0xDC.
    if (subcode == 1 && length >= 18) return fk::TableRow{};
    if (subcode == 2 && length >= 17) return fk::TableOff{};
    if (function == 0xDC && subcode == 0 && length >= 19) {
        return fk::TableCell{
            .column = code[5],
            .column_span = static_cast<std::uint8_t>(std::max(code[6] & 0x3F, 1)),
            .row_span = std::max<std::uint8_t>(code[7], 1),
        };
    }
    return std::nullopt;
}

fk::TabAlign tab_align_fields(ByteView code) {
    const std::uint8_t flags = u8_at(code, 1);
    // The top two bits are the alignment type and the lower ones are flags. 0xE0 gives type 3 with
    // margins set, a centre between the margins.
    return fk::TabAlign{
        .align_type = static_cast<std::uint8_t>(flags >> 6),
        .auto_ = (flags & 0x02) != 0,
        .right = (flags & 0x08) != 0,
        .bit4 = (flags & 0x10) != 0,
        .margins = (flags & 0x20) != 0,
        .from = u16_at(code, 2),
        .position = u16_at(code, 4),
        .word6 = u16_at(code, 6),
    };
}

}  // namespace vt
