// The font catalogue of a WP 5.1 prefix: packet 15 holds one 86-byte record
// per font, packet 7 the fonts' names one after the other, each ended by a
// zero byte. A font-change code (D1 subcode 1) names its font only through a
// font number (the record's index), a match word and a name-hash byte.
//
// Record fields the program reads and writes (others are kept, and zero in
// records it adds): 18 u16 offset of the name in packet 7; 21 u16 match word;
// 23..46 a copy of bytes 5..28 of a font-change code of the font (so 39 holds
// the name-hash byte); 47 u16 size in 1/50 point; 49 the code's flags byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.hpp"
#include "document/formatting/catalog_font.hpp"
#include "document/formatting/format_code.hpp"
#include "document/model/document.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/file/wp_file_error.hpp"

namespace vt {

inline constexpr std::size_t kFontRecordSize = 86;
// A font-change code stores the font number in one byte.
inline constexpr std::size_t kMaxCatalogFonts = 256;

// The catalogue being extended for a save: copies of the two packets.
struct FontCatalog {
    Bytes names;    // packet 7
    Bytes records;  // packet 15
    bool modified = false;

    friend bool operator==(const FontCatalog&, const FontCatalog&) = default;
};

// The display name of a record: its raw name decoded (invalid UTF-8 replaced),
// trimmed, a trailing "(TT)" dropped, inner white space collapsed to single
// spaces. None when the name offset lies past the names or nothing is left.
std::optional<CatalogFont> font_display_name(ByteView names, ByteView record);

// The font list decoding uses: the display name of every whole record in
// record order, records without one left out (so a list index is not always
// a record index). Empty when a packet is missing or points outside the file.
std::vector<CatalogFont> catalog_fonts(const WpFile& file);

// One font-change code per record (the editor's font list), in record order.
std::vector<FormatCode> font_change_codes_from_prefix(const WpFile& file);

// The font-change code of record `index`, named through the font list; none
// for an index of 256 or more or a code that does not decode.
std::optional<FormatCode> font_code_from_record(std::size_t index, ByteView record, std::span<const CatalogFont> fonts);

FontCatalog read_font_catalog(const WpFile& file);

// Finds or adds the record for a named font-change code (same raw name and
// size) and writes its index and match word into the code. Other codes are
// left alone. On failure the code is unchanged.
std::expected<void, WpFileError> register_code_font(FontCatalog& catalog, FormatCode& code);

// Registers the fonts of the elements that lost their kept bytes (or came
// from a WP 6.0 file), nested documents of such subdocuments included.
// Unchanged elements already name fonts of the catalogue. Stops at the
// first error.
std::expected<void, WpFileError> register_document_fonts(FontCatalog& catalog, ElementStore& elements);

// The file with packets 7 and 15 rewritten (in that order) when the catalogue
// changed; else an unchanged copy.
std::expected<WpFile, WpFileError> write_font_catalog(const FontCatalog& catalog, const WpFile& file);

}  // namespace vt
