/*
 * Checks how named fonts are read from a file's prefix, given to the font-change codes of a
 * document and written back. The helpers build a names packet and a packet of fixed-size records
 * pointing into it by byte offset, and rewrite_prefix puts both into a blank file. From there the
 * path is read_font_catalog, then register_code_font or register_document_fonts, which find or add
 * a record and store its index in the code, then write_font_catalog. A catalogue is changed in
 * place by each registration, so later expectations in a test depend on the earlier ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/formatting/fonts/font_catalog.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/prefix/prefix_packet.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

// Builds one 86-byte font record, zero except for the fields the tests look at: name offset at 18,
// match word at 21, name hash at 39, size at 47 and flags at 49. The 16-bit fields are
// little-endian. The offset counts bytes into the names packet, not names, so it has to agree with
// the names packet used beside it.
Bytes record(std::uint16_t name_offset, std::uint16_t match_word = 0, std::uint8_t name_hash = 0,
             std::uint16_t size = 600, std::uint8_t flags = 0) {
    Bytes r(kFontRecordSize, 0);
    set_u16le(&r[18], name_offset);
    set_u16le(&r[21], match_word);
    r[39] = name_hash;
    set_u16le(&r[47], size);
    r[49] = flags;
    return r;
}

// Joins without padding, so record n starts at n * kFontRecordSize, as index arithmetic on the
// packet expects.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Every name gets its own zero byte, the last one too, so the next name's offset is the sum of the
// lengths before it plus one for each.
Bytes names_of(std::initializer_list<std::string_view> names) {
    Bytes out;
    for (auto n : names) {
        out.insert(out.end(), n.begin(), n.end());
        out.push_back(0);
    }
    return out;
}

// The blank file with font packets put in by a prefix rewrite.
WpFile file_with_fonts(const Bytes& names, const Bytes& records) {
    const PrefixPacket packets[] = {{kFontNamesPacket, names}, {kFontRecordsPacket, records}};
    auto file = rewrite_prefix(blank_ru51_file(), packets, {});
    EXPECT_TRUE(file.has_value());
    return *file;
}

// A named font-change code built in memory (no kept bytes).
FormatCode font_code(std::string name, std::uint16_t size, std::uint8_t flags = 0) {
    // The code is 39 bytes long and closes with the values it opens with, in reverse order: 0xD1,
    // 0x01, 0x23 at bytes 0 to 2 and again at 38, 37 and 35. Size and flags stand both in these
    // bytes and in the Font below, and the two must agree. Byte 29, the record index, stays 0
    // until a registration sets it.
    Bytes raw(39, 0);
    raw[0] = 0xD1;
    raw[1] = 0x01;
    raw[2] = 0x23;
    raw[5] = 0x11;
    raw[21] = 0x5C;  // name-hash byte, copied into record byte 39
    set_u16le(&raw[32], size);
    raw[34] = flags;
    raw[35] = 0x23;
    raw[37] = 0x01;
    raw[38] = 0xD1;
    format_kind::Font font;
    font.name = std::move(name);
    font.size = size;
    font.flags = flags;
    font.name_hash = 0x5C;
    return FormatCode{raw, font};
}

// Gives success a text of its own, so that one EXPECT_EQ covers both outcomes and a failure prints
// the detail.
std::string error_text(const std::expected<void, WpFileError>& result) {
    return result ? std::string("ok") : std::string(result.error().detail);
}

TEST(FontDisplayName, NormalisesTheStoredName) {
    struct Case {
        std::string_view raw;
        std::optional<std::string> shown;
    };
    // One "(TT)" at the end is dropped, so a doubled one leaves the first in place. Runs of white
    // space shrink to one space and vanish at both ends, no-break and em spaces included. A byte
    // that is not valid UTF-8 becomes U+FFFD. A name with nothing left gives no font at all rather
    // than an empty name.
    const Case cases[] = {
        {"Times Roman (TT)", "Times Roman"},
        {"  Courier\t10cpi  ", "Courier 10cpi"},
        {"Helvetica   Bold", "Helvetica Bold"},
        {"Arial(TT)  ", "Arial"},
        {"Odd (TT) (TT)", "Odd (TT)"},
        {"(TT)", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"Caf\xE9", "Caf\xEF\xBF\xBD"},
        {"\xC2\xA0Gar\xE2\x80\x83\xE2\x80\x83"
         "amond\xC2\xA0",
         "Gar amond"},
    };
    for (const auto& c : cases) {
        // The leading 'x' and its zero put the name at offset 2, so the offset is really used. No
        // zero byte follows the name, which must then end with the packet. With the empty case the
        // offset equals the packet's size.
        Bytes names = {'x', 0};
        names.insert(names.end(), c.raw.begin(), c.raw.end());
        const auto font = font_display_name(names, record(2, 0x1234, 0x56));
        ASSERT_EQ(font.has_value(), c.shown.has_value()) << c.raw;
        if (font) {
            EXPECT_EQ(font->name, *c.shown);
            EXPECT_EQ(font->match_word, 0x1234);
            EXPECT_EQ(font->name_hash, 0x56);
        }
    }
    // "Roman" and its zero take 6 bytes, so offsets 6 and 7 both lie outside: the bound is
    // exclusive.
    const Bytes names = names_of({"Roman"});
    EXPECT_FALSE(font_display_name(names, record(static_cast<std::uint16_t>(names.size()))).has_value());
    EXPECT_FALSE(font_display_name(names, record(static_cast<std::uint16_t>(names.size() + 1))).has_value());
    EXPECT_EQ(font_display_name(names, record(2))->name, "man");  // from the offset to the zero byte
}

TEST(FontCatalogReading, ListIndexDiffersFromRecordIndex) {
    // The names start at 0, 6, 10 and 18: "Roman" takes 5 + 1 bytes, the three blanks 3 + 1,
    // "Courier" 7 + 1. The records below use these offsets.
    const Bytes names = names_of({"Roman", "   ", "Courier", "Helvetica"});
    const Bytes records = concat({record(0, 0x0101, 0xA1, 1200), record(6, 0x0202, 0xA2, 1000),
                                  record(10, 0x0303, 0xA3, 600, 0x80), record(18, 0x0404, 0xA4, 625)});
    const WpFile file = file_with_fonts(names, records);

    const auto fonts = catalog_fonts(file);
    // The record with the blank name is left out of the list, so the entries after it move up by
    // one: record 3 becomes entry 2.
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0].name, "Roman");
    EXPECT_EQ(fonts[1].name, "Courier");
    EXPECT_EQ(fonts[2], (CatalogFont{"Helvetica", 0x0404, 0xA4}));

    const auto codes = font_change_codes_from_prefix(file);
    // The codes, unlike the list, come one for each record, the blank-named one included, so that
    // a code's position is its record index.
    ASSERT_EQ(codes.size(), 4u);
    const FormatCode& fourth = codes[3];
    ASSERT_EQ(fourth.raw.size(), 39u);
    // Byte 29 holds the record index, 3, not the list index, 2. Mixing the two up would make the
    // code name another font.
    EXPECT_EQ(fourth.raw[29], 3);
    EXPECT_EQ(get_u16le(&fourth.raw[32]), 625);
    EXPECT_EQ(get_u16le(&fourth.raw[30]), 0x0404);
    const auto& font = std::get<format_kind::Font>(fourth.kind);
    EXPECT_EQ(font.name, "Helvetica");  // record 3 is list entry 2: found by its name hash
    EXPECT_EQ(font.size, 625);
    EXPECT_EQ(std::get<format_kind::Font>(codes[2].kind).flags, 0x80);
    EXPECT_EQ(std::get<format_kind::Font>(codes[2].kind).name, "Courier");
    // Passes with no name or with another one; what it rules out is the stored blanks coming
    // through as a name.
    EXPECT_FALSE(std::get<format_kind::Font>(codes[1].kind).name.has_value() &&
                 std::get<format_kind::Font>(codes[1].kind).name == "   ");

    // The index has to fit the single byte 29, so 256 gives no code. 255 does give one, although
    // the packet here holds just four records: a code alone is no proof that its record exists.
    EXPECT_FALSE(font_code_from_record(256, records, fonts).has_value());
    EXPECT_TRUE(font_code_from_record(255, records, fonts).has_value());
}

TEST(FontCatalogReading, PartialRecordsAndMissingPackets) {
    const Bytes names = names_of({"A", "B"});
    Bytes records = concat({record(0), record(2)});
    EXPECT_EQ(catalog_fonts(file_with_fonts(names, records)).size(), 2u);  // 172 bytes
    // 200 bytes are two records of 86 and 28 bytes over. Reading passes over the remainder, and
    // the catalogue keeps it as it is. Registering refuses, since a record appended after it would
    // not start at a multiple of 86.
    records.resize(200, 0);
    const WpFile ragged = file_with_fonts(names, records);
    EXPECT_EQ(catalog_fonts(ragged).size(), 2u);
    EXPECT_EQ(font_change_codes_from_prefix(ragged).size(), 2u);
    FontCatalog catalog = read_font_catalog(ragged);
    EXPECT_EQ(catalog.records.size(), 200u);
    FormatCode code = font_code("C", 600);
    // A refused registration must leave the code as it was, not half filled in; the comparison
    // covers its bytes and its kind.
    const FormatCode before = code;
    EXPECT_EQ(error_text(register_code_font(catalog, code)), "font record packet is truncated");
    EXPECT_EQ(code, before);

    const WpFile blank = blank_ru51_file();
    EXPECT_TRUE(catalog_fonts(blank).empty());
    EXPECT_TRUE(font_change_codes_from_prefix(blank).empty());
    EXPECT_EQ(read_font_catalog(blank), FontCatalog{});
}

TEST(FontCatalogRegistering, FindsOrAddsRecords) {
    // The record's name hash is 0 while font_code sets 0x5C, so the lookup below succeeds on name
    // and size without the hashes agreeing.
    FontCatalog catalog = read_font_catalog(file_with_fonts(names_of({"Roman"}), record(0, 0x0777, 0, 1200)));

    FormatCode existing = font_code("Roman", 1200);
    ASSERT_TRUE(register_code_font(catalog, existing));
    EXPECT_FALSE(catalog.modified);
    EXPECT_EQ(existing.raw[29], 0);
    // On a match the record's word goes into the code, both into bytes 30 and 31 and into the
    // decoded font.
    EXPECT_EQ(get_u16le(&existing.raw[30]), 0x0777);
    EXPECT_EQ(std::get<format_kind::Font>(existing.kind).match_word, 0x0777);

    FormatCode added = font_code("Courier 10cpi", 600, 0x40);
    ASSERT_TRUE(register_code_font(catalog, added));
    EXPECT_TRUE(catalog.modified);
    ASSERT_EQ(catalog.records.size(), 2 * kFontRecordSize);
    EXPECT_EQ(catalog.names, names_of({"Roman", "Courier 10cpi"}));
    const std::uint8_t* r = &catalog.records[kFontRecordSize];
    // The new name starts right after "Roman" and its zero byte, at 6.
    EXPECT_EQ(get_u16le(r + 18), 6);
    EXPECT_EQ(r[23], 0x11);  // code byte 5
    EXPECT_EQ(r[39], 0x5C);  // code byte 21, the name hash
    EXPECT_EQ(get_u16le(r + 47), 600);
    EXPECT_EQ(r[49], 0x40);
    EXPECT_EQ(get_u16le(r + 21), 0);
    EXPECT_EQ(added.raw[29], 1);
    EXPECT_EQ(std::get<format_kind::Font>(added.kind).font_number, 1);

    // Flags are 0 here and 0x40 in the record, yet the record is reused: flags take no part in the
    // match.
    FormatCode again = font_code("Courier 10cpi", 600);
    ASSERT_TRUE(register_code_font(catalog, again));
    EXPECT_EQ(catalog.records.size(), 2 * kFontRecordSize);
    EXPECT_EQ(again.raw[29], 1);
    // The same name at another size needs a record of its own, since the size is stored in the
    // record.
    FormatCode larger = font_code("Courier 10cpi", 700);
    ASSERT_TRUE(register_code_font(catalog, larger));
    EXPECT_EQ(catalog.records.size(), 3 * kFontRecordSize);
    EXPECT_EQ(larger.raw[29], 2);

    // Codes that are not named font changes are left alone.
    FormatCode unnamed = font_code("x", 600);
    std::get<format_kind::Font>(unnamed.kind).name.reset();
    FormatCode other{{0x81}, format_kind::RightJustification{true}};
    const FontCatalog before = catalog;
    ASSERT_TRUE(register_code_font(catalog, unnamed));
    ASSERT_TRUE(register_code_font(catalog, other));
    EXPECT_EQ(catalog, before);
}

TEST(FontCatalogRegistering, Limits) {
    FontCatalog full;
    full.names = names_of({"F"});
    // Fills all 256 indexes that one byte can name. The records share the name "F" and differ in
    // size, so size i finds record i.
    for (int i = 0; i < 256; ++i) {
        const Bytes r = record(0, 0, 0, static_cast<std::uint16_t>(i));
        full.records.insert(full.records.end(), r.begin(), r.end());
    }
    FormatCode found = font_code("F", 255);
    EXPECT_EQ(error_text(register_code_font(full, found)), "ok");
    EXPECT_EQ(found.raw[29], 255);
    // A new font would need index 256. The limit is on adding: the lookup just above still works
    // in the full catalogue.
    FormatCode refused = font_code("G", 600);
    const FormatCode before = refused;
    EXPECT_EQ(error_text(register_code_font(full, refused)), "font catalog exceeds 256 records");
    EXPECT_EQ(refused, before);

    // A match beyond record 255 cannot be named by a code.
    FontCatalog long_packet = full;
    // Size 9999 stands in record 256 alone, so the search does find it, and the error is not the
    // one for a full catalogue.
    const Bytes r = record(0, 0, 0, 9999);
    long_packet.records.insert(long_packet.records.end(), r.begin(), r.end());
    FormatCode far = font_code("F", 9999);
    EXPECT_EQ(error_text(register_code_font(long_packet, far)), "font index exceeds WP capacity");

    FontCatalog crowded;
    // A new name would start at offset 65,536, one more than the record's 16-bit field can hold.
    // With one byte less it starts at 65,535, the largest offset, and is accepted. The refused
    // code is used again for this, which works because the refusal left it usable.
    crowded.names.assign(65'536, 'n');
    FormatCode name = font_code("H", 600);
    EXPECT_EQ(error_text(register_code_font(crowded, name)), "font name packet is full");
    crowded.names.resize(65'535);
    EXPECT_EQ(error_text(register_code_font(crowded, name)), "ok");
    EXPECT_EQ(get_u16le(&crowded.records[18]), 65'535);
}

TEST(FontCatalogRegistering, OnlyChangedOrWp6ElementsRegister) {
    const WpFile file = file_with_fonts(names_of({"Roman"}), record(0, 0x0777, 0, 1200));
    FontCatalog catalog = read_font_catalog(file);

    Document d;
    // Decoded and unchanged: already named in the catalogue, not registered.
    d.elements.emplace_back(format_kind_of(font_code("Kept", 600)), SourceBytes(Bytes(39, 0xD1)));
    // A header that kept its bytes is not descended into.
    Subdocument kept_header;
    kept_header.document.elements.emplace_back(format_kind_of(font_code("Inside kept", 600)));
    d.elements.emplace_back(subdocument_kind(kept_header), SourceBytes(Bytes(26, 0xD5)));
    // Built by an edit: registered.
    d.elements.emplace_back(format_kind_of(font_code("New", 600)));
    // From a WP 6.0 file: registered although it keeps (WP 6.0) bytes.
    Element wp6(format_kind_of(font_code("Six", 600)), SourceBytes{1, 2, 3});
    // A nonzero origin is what sets this element apart from "Kept", which also has source bytes
    // but is skipped.
    wp6.origin = 1;
    d.elements.push_back(wp6);
    // A new header: its nested codes are registered.
    Subdocument new_header;
    new_header.document.elements.emplace_back(format_kind_of(font_code("Nested", 800)));
    d.elements.emplace_back(subdocument_kind(new_header));

    ASSERT_TRUE(register_document_fonts(catalog, d.elements));
    // Names are added in document order, with the nested header's code taken where the header
    // stands. Neither "Kept" nor "Inside kept" appears. "Roman" is record 0, so "New", "Six" and
    // "Nested" become 1, 2 and 3.
    EXPECT_EQ(catalog.names, names_of({"Roman", "New", "Six", "Nested"}));
    const auto& nested = std::get<element_kind::Subdocument>(d.elements[4].kind).subdocument->document;
    EXPECT_EQ(std::get<element_kind::Format>(nested.elements[0].kind).code->raw[29], 3);
    EXPECT_EQ(std::get<element_kind::Format>(d.elements[0].kind).code->raw[29], 0);

    // The first error ends the walk.
    FontCatalog ragged = read_font_catalog(file);
    // One stray byte makes 87, no longer a whole number of records. The first element that needs
    // registering, "New", already meets the error.
    ragged.records.push_back(0);
    EXPECT_EQ(error_text(register_document_fonts(ragged, d.elements)), "font record packet is truncated");
}

TEST(FontCatalogWriting, OneRewriteWithNamesThenRecords) {
    const WpFile file = file_with_fonts(names_of({"Roman"}), record(0, 0x0777, 0, 1200));

    // Nothing new: the file stays as it is, both packets untouched.
    Document unchanged;
    unchanged.elements.emplace_back(format_kind_of(font_code("Roman", 1200)), SourceBytes(Bytes(39, 0xD1)));
    unchanged.elements.emplace_back(char_kind(U'a'));
    FontCatalog catalog = read_font_catalog(file);
    // The font keeps its source bytes and the character is no font, so nothing is registered and
    // modified stays false. The writer then returns an equal file.
    ASSERT_TRUE(register_document_fonts(catalog, unchanged.elements));
    EXPECT_FALSE(catalog.modified);
    auto same = write_font_catalog(catalog, file);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(*same, file);

    Document edited;
    edited.elements.emplace_back(format_kind_of(font_code("Courier", 600)));
    // Goes on with the same catalogue, which still matches the file because nothing was added to
    // it.
    ASSERT_TRUE(register_document_fonts(catalog, edited.elements));
    auto written = write_font_catalog(catalog, file);
    ASSERT_TRUE(written.has_value());
    EXPECT_GT(written->bytes.size(), file.bytes.size());
    // One new index block whose font entries come in the order 7, 15, with
    // packet 7's data written first.
    std::vector<PrefixIndexEntry> fonts;
    for (const auto& e : written->index.entries) {
        if (e.packet_type == kFontNamesPacket || e.packet_type == kFontRecordsPacket) fonts.push_back(e);
    }
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].packet_type, kFontNamesPacket);
    EXPECT_EQ(fonts[1].packet_type, kFontRecordsPacket);
    // The records' data begins where the names' data ends, which shows both the order and that
    // nothing lies between them.
    EXPECT_EQ(fonts[0].offset + fonts[0].length, fonts[1].offset);
    EXPECT_EQ(read_font_catalog(*written).names, names_of({"Roman", "Courier"}));
    // Read back from the written file, the old font keeps its place and the new one follows it, so
    // record indexes already used in codes stay right.
    const auto list = catalog_fonts(*written);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, "Courier");
}

TEST(FontCatalogWriting, RealFileWithoutCatalogueGainsOne) {
    const auto parsed = parse_wp_file(test::read_file(test::data_path("corpus/testWordPerfect_51_52.doc")));
    ASSERT_TRUE(parsed.has_value());
    const WpFile& file = *parsed;
    EXPECT_TRUE(catalog_fonts(file).empty());

    // No new fonts: the file is returned as it was.
    FontCatalog untouched = read_font_catalog(file);
    ElementStore kept;
    kept.emplace_back(char_kind(U'a'), SourceBytes{'a'});
    ASSERT_TRUE(register_document_fonts(untouched, kept));
    EXPECT_EQ(write_font_catalog(untouched, file).value(), file);

    // Read afresh from the file, whose catalogue is empty, so the font added below becomes record
    // 0.
    FontCatalog catalog = read_font_catalog(file);
    ElementStore edited;
    edited.emplace_back(format_kind_of(font_code("Times Roman", 1200)));
    ASSERT_TRUE(register_document_fonts(catalog, edited));
    const auto written = write_font_catalog(catalog, file);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->index.warnings.empty());
    // The prefix grows, but the text after it must come out byte for byte the same.
    EXPECT_EQ(document_area(*written).value(), document_area(file).value());
    const auto fonts = catalog_fonts(*written);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].name, "Times Roman");
    // The code now names record 0, and decoding the record's code finds it.
    const auto codes = font_change_codes_from_prefix(*written);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(std::get<format_kind::Font>(codes[0].kind).name, "Times Roman");
    EXPECT_EQ(std::get<format_kind::Font>(codes[0].kind).size, 1200);
}

}  // namespace
}  // namespace vt
