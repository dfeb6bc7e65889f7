/*
 * Reads the fonts a WP 5.1 prefix lists and adds to them when a document is saved with new font
 * changes. For reading, the name and record packets are found in the prefix, cut into records and
 * turned into display names or into whole font-change codes. For saving, the order matters:
 * read_font_catalog copies both packets, register_document_fonts points the edited codes at
 * records and appends those that are missing, and write_font_catalog then puts the grown packets
 * back. The codes refer to records by index, so records are only ever appended here, not moved or
 * removed.
 */
#include "document/formatting/fonts/font_catalog.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "document/formatting/format_decode.hpp"
#include "document/wp5/prefix/prefix_packet.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

namespace vt {
namespace {

constexpr std::size_t kNameOffsetField = 18;
constexpr std::size_t kMatchWordField = 21;
constexpr std::size_t kCodeCopyField = 23;  // 24 bytes: code bytes 5..28
// Lies inside the code copy: code byte 21 lands at 23 + (21 - 5) = 39.
constexpr std::size_t kNameHashField = 39;
constexpr std::size_t kSizeField = 47;
constexpr std::size_t kFlagsField = 49;
// A name's start must fit the record's 16-bit offset, so the last usable start is 65,535.
constexpr std::size_t kMaxNamesLength = 65'536;

// The first packet of a type, none when absent or outside the file.
std::optional<ByteView> find_packet(const WpFile& file, std::uint16_t type) {
    for (const PrefixIndexEntry& entry : file.index.entries) {
        if (entry.packet_type != type) continue;
        const auto end = checked_add<std::uint32_t>(entry.offset, entry.length);
        // The first entry of the type decides: when it overflows or runs past the file, later
        // entries of the same type are not tried.
        if (!end || *end > file.bytes.size()) return std::nullopt;
        return ByteView(file.bytes).subspan(entry.offset, entry.length);
    }
    return std::nullopt;
}

// The raw name at `offset`: up to the first zero byte or the end.
ByteView raw_name_at(ByteView names, std::size_t offset) {
    // The offset may equal the size of the names, which gives an empty name; a larger one would
    // break subspan, so callers check it first.
    ByteView rest = names.subspan(offset);
    const auto zero = std::find(rest.begin(), rest.end(), 0);
    return rest.first(static_cast<std::size_t>(zero - rest.begin()));
}

std::vector<ByteView> whole_records(ByteView records) {
    std::vector<ByteView> out;
    // The subtraction cannot wrap, since a step is taken only when a whole record remains. A tail
    // shorter than a record is ignored: 200 bytes give two records and leave 28 unread.
    for (std::size_t at = 0; records.size() - at >= kFontRecordSize; at += kFontRecordSize) {
        out.push_back(records.subspan(at, kFontRecordSize));
    }
    return out;
}

std::vector<CatalogFont> fonts_of(ByteView names, ByteView records) {
    std::vector<CatalogFont> fonts;
    for (ByteView record : whole_records(records)) {
        if (auto font = font_display_name(names, record)) fonts.push_back(std::move(*font));
    }
    return fonts;
}

}  // namespace

std::optional<CatalogFont> font_display_name(ByteView names, ByteView record) {
    if (record.size() < kFontRecordSize) return std::nullopt;
    const std::size_t offset = get_u16le(record.data() + kNameOffsetField);
    if (offset > names.size()) return std::nullopt;
    const ByteView raw = raw_name_at(names, offset);
    const std::string lossy = utf8_lossy(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    const std::u32string scalars = utf8_to_scalars(lossy).value_or(std::u32string{});
    std::u32string text(trim_white_space(scalars));
    // The suffix is dropped after the outer trim, and the space before it is trimmed again: "
    // Swiss  Bold (TT) " becomes "Swiss  Bold" here and "Swiss Bold" after the loop below.
    if (text.ends_with(U"(TT)"))
        text = std::u32string(trim_white_space(std::u32string_view(text).substr(0, text.size() - 4)));
    std::u32string collapsed;
    for (char32_t c : text) {
        if (is_white_space(c)) {
            if (collapsed.empty() || collapsed.back() != U' ') collapsed.push_back(U' ');
        } else {
            collapsed.push_back(c);
        }
    }
    if (collapsed.empty()) return std::nullopt;
    return CatalogFont{scalars_to_utf8(collapsed), get_u16le(record.data() + kMatchWordField), record[kNameHashField]};
}

std::vector<CatalogFont> catalog_fonts(const WpFile& file) {
    const auto names = find_packet(file, kFontNamesPacket);
    const auto records = find_packet(file, kFontRecordsPacket);
    if (!names || !records) return {};
    return fonts_of(*names, *records);
}

std::optional<FormatCode> font_code_from_record(std::size_t index, ByteView record,
                                                std::span<const CatalogFont> fonts) {
    if (index >= kMaxCatalogFonts || record.size() < kFontRecordSize) return std::nullopt;
    // Rebuilds a complete 39-byte code so that the ordinary tokenizer and decoder can read it. The
    // length word 0x23 is 35, the 39 bytes less the four of the head, and stands both in the head
    // and before the trailer.
    Bytes code(39, 0);
    code[0] = 0xD1;
    code[1] = 0x01;
    code[2] = 0x23;
    std::copy_n(record.begin() + kCodeCopyField, 24, code.begin() + 5);
    // The cast keeps the whole index because the check above refuses 256 and more.
    code[29] = static_cast<std::uint8_t>(index);
    code[30] = record[kMatchWordField];
    code[31] = record[kMatchWordField + 1];
    code[32] = record[kSizeField];
    code[33] = record[kSizeField + 1];
    code[34] = record[kFlagsField];
    code[35] = 0x23;
    code[36] = 0x00;
    code[37] = 0x01;
    code[38] = 0xD1;
    const auto tokens = tokenize_codes(code);
    if (tokens.empty()) return std::nullopt;
    return decode_format_code(fonts, tokens.front());
}

std::vector<FormatCode> font_change_codes_from_prefix(const WpFile& file) {
    const auto names = find_packet(file, kFontNamesPacket);
    const auto records = find_packet(file, kFontRecordsPacket);
    const ByteView name_bytes = names.value_or(ByteView{});
    const ByteView record_bytes = records.value_or(ByteView{});
    // Without the names packet the font list is empty, but the records are still turned into codes
    // below.
    const std::vector<CatalogFont> fonts =
        (names && records) ? fonts_of(name_bytes, record_bytes) : std::vector<CatalogFont>{};
    std::vector<FormatCode> codes;
    const auto all = whole_records(record_bytes);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (auto code = font_code_from_record(i, all[i], fonts)) codes.push_back(std::move(*code));
    }
    return codes;
}

FontCatalog read_font_catalog(const WpFile& file) {
    FontCatalog catalog;
    if (const auto names = find_packet(file, kFontNamesPacket)) catalog.names.assign(names->begin(), names->end());
    if (const auto records = find_packet(file, kFontRecordsPacket)) {
        catalog.records.assign(records->begin(), records->end());
    }
    return catalog;
}

// Matches by raw name bytes and size, so the same name at another size gets a record of its own.
// All checks that can fail come before the code is written to, and those for a new record before
// the catalogue grows.
std::expected<void, WpFileError> register_code_font(FontCatalog& catalog, FormatCode& code) {
    auto* font = std::get_if<format_kind::Font>(&code.kind);
    if (!font || !font->name) return {};
    // A partial record at the end would shift an appended one off its 86-byte boundary, and its
    // index would then point at the wrong bytes.
    if (catalog.records.size() % kFontRecordSize != 0) {
        return std::unexpected(WpFileError::prefix_rewrite("font record packet is truncated"));
    }
    const std::string& name = *font->name;
    const std::size_t count = catalog.records.size() / kFontRecordSize;
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < count && !index; ++i) {
        const std::uint8_t* record = catalog.records.data() + i * kFontRecordSize;
        const std::size_t offset = get_u16le(record + kNameOffsetField);
        // Stricter than the reading side: an offset at the very end has no name bytes to compare,
        // so the record is passed over.
        if (offset >= catalog.names.size()) continue;
        const ByteView raw = raw_name_at(catalog.names, offset);
        if (std::equal(raw.begin(), raw.end(), name.begin(), name.end(),
                       [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }) &&
            get_u16le(record + kSizeField) == font->size) {
            index = i;
        }
    }
    if (!index) {
        if (count >= kMaxCatalogFonts) {
            return std::unexpected(WpFileError::prefix_rewrite("font catalog exceeds 256 records"));
        }
        if (catalog.names.size() >= kMaxNamesLength) {
            return std::unexpected(WpFileError::prefix_rewrite("font name packet is full"));
        }
        Bytes record(kFontRecordSize, 0);
        // The offset is taken before the name is appended, so it points at the name's first byte.
        set_u16le(record.data() + kNameOffsetField, static_cast<std::uint16_t>(catalog.names.size()));
        // A code with fewer than 29 bytes leaves the rest of the copy zero. The match word at 21
        // is not filled either, so a code that gets a new record is given match word 0 below.
        for (std::size_t i = 0; i < 24 && 5 + i < code.raw.size(); ++i) record[kCodeCopyField + i] = code.raw[5 + i];
        set_u16le(record.data() + kSizeField, font->size);
        record[kFlagsField] = font->flags;
        catalog.names.insert(catalog.names.end(), name.begin(), name.end());
        catalog.names.push_back(0);
        catalog.records.insert(catalog.records.end(), record.begin(), record.end());
        catalog.modified = true;
        index = count;
    }
    // Still needed for a match found above: a catalogue read from a file may already hold more
    // than 256 records, and a later index does not fit the code's single byte.
    if (*index >= kMaxCatalogFonts) {
        return std::unexpected(WpFileError::prefix_rewrite("font index exceeds WP capacity"));
    }
    const std::uint8_t* record = catalog.records.data() + *index * kFontRecordSize;
    const std::uint16_t match_word = get_u16le(record + kMatchWordField);
    font->font_number = static_cast<std::uint8_t>(*index);
    font->match_word = match_word;
    // The decoded value and the raw bytes are updated together so that both name the same record;
    // the size checks leave out fields that a short code does not have.
    if (code.raw.size() > 29) code.raw[29] = static_cast<std::uint8_t>(*index);
    if (code.raw.size() > 31) set_u16le(code.raw.data() + 30, match_word);
    return {};
}

std::expected<void, WpFileError> register_document_fonts(FontCatalog& catalog, ElementStore& elements) {
    // Only stored elements can be new or edited: plain stretches keep their
    // bytes.
    std::vector<std::size_t> edited;
    elements.for_each_stored([&](std::size_t i, const Element& element) {
        if (element.source_bytes.has_value() && element.origin != 1) return true;
        if (std::holds_alternative<element_kind::Subdocument>(element.kind) ||
            std::holds_alternative<element_kind::Format>(element.kind)) {
            edited.push_back(i);
        }
        return true;
    });
    // The walk above only gathers indexes; elements are changed in this second loop, outside the
    // walk.
    for (const std::size_t i : edited) {
        Element& element = elements.modify(i);
        if (auto* sub = std::get_if<element_kind::Subdocument>(&element.kind)) {
            // Nested documents share the one catalogue, so a font used both inside and outside a
            // subdocument gets a single record. Fonts registered before an error stay in the
            // catalogue.
            if (auto done = register_document_fonts(catalog, sub->subdocument->document.elements); !done) {
                return done;
            }
        } else if (auto* format = std::get_if<element_kind::Format>(&element.kind)) {
            if (auto done = register_code_font(catalog, *format->code); !done) return done;
        }
    }
    return {};
}

std::expected<WpFile, WpFileError> write_font_catalog(const FontCatalog& catalog, const WpFile& file) {
    if (!catalog.modified) return file;
    const PrefixPacket packets[] = {PrefixPacket{kFontNamesPacket, catalog.names},
                                    PrefixPacket{kFontRecordsPacket, catalog.records}};
    return rewrite_prefix(file, packets, {});
}

}  // namespace vt
