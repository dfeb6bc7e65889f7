// Writing WP 6.0 documents: unchanged files byte for byte, edits that keep
// or rewrite the prefix, the WP 6.0 form of every element kind, pictures,
// the native-only policy and the errors with their kinds and indexes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/formatting/format_builders.hpp"
#include "document/model/edits.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp6/prefix/wp6_resources.hpp"
#include "document/wp6/read_wp6_document.hpp"
#include "document/wp6/write_wp6_document.hpp"
#include "media/graphic/image_import.hpp"
#include "media/graphic/png_encoder.hpp"
#include "media/graphic/wpg1/wpg1_writer.hpp"
#include "media/graphic/wpg2/wpg2_writer.hpp"
#include "support/test_support.hpp"
#include "support/wp_reader.hpp"
#include "wp6_fixture.hpp"

namespace vt {
namespace {

namespace fk = format_kind;
using test::concat;
using test::wp6_variable;

constexpr auto kUnicode = SavePolicy::UnicodeAndOriginals;
constexpr auto kNative = SavePolicy::NativeOnly;

struct Loaded {
    Bytes bytes;
    WpFile file;
    Document document;
};
Loaded load(const Bytes& bytes) {
    WpFile file = parse_wp_file(bytes).value();
    Document document = read_wp6_document(file).value();
    return {bytes, std::move(file), std::move(document)};
}
Loaded load_fixture(const char* name) { return load(test::read_file(test::data_path(name))); }

Bytes save(const Document& d, const WpFile& f, SavePolicy policy = kUnicode) {
    auto saved = write_wp6_document(d, f, policy);
    EXPECT_TRUE(saved) << saved.error().message();
    return saved ? wp_file_bytes(*saved) : Bytes{};
}

// The area a blank WP 5.1 document's elements give in WP 6.0: the bytes
// after the default prefix and the prologue.
Bytes converted_area(const Document& d, SavePolicy policy = kUnicode) {
    const Bytes bytes = save(d, blank_ru51_file(), policy);
    const std::uint32_t offset = bytes.size() >= 8 ? get_u32le(&bytes[4]) : 0;
    return bytes.size() >= offset + 27 ? Bytes(bytes.begin() + offset + 27, bytes.end()) : Bytes{};
}

OriginalImage picture_of(const Bytes& bytes) { return import_image(bytes).value(); }
Bytes rgb(std::uint8_t shade) { return Bytes(2 * 2 * 3, shade); }

TEST(WriteWp6Document, UnchangedFixturesSaveByteForByte) {
    for (const char* name : {"wp6/text.wpd", "wp6/format.wpd", "wp6/pictures.wpd", "wp6/line_ends.wpd",
                             "wp6/index_after_header.wpd", "corpus/feature_test.wpd", "corpus/reiskosten.wpd"}) {
        const Loaded l = load_fixture(name);
        EXPECT_EQ(save(l.document, l.file), l.bytes) << name;
        auto through_saver = save_as_format(l.document, l.file, SaveTarget::Wp60, kUnicode);
        ASSERT_TRUE(through_saver) << name;
        EXPECT_EQ(wp_file_bytes(*through_saver), l.bytes) << name;
    }
    // Native only: the same, for files holding no original images or
    // extension characters.
    const Loaded format = load_fixture("wp6/format.wpd");
    EXPECT_EQ(save(format.document, format.file, kNative), format.bytes);
}

TEST(WriteWp6Document, TypingKeepsThePrefixAndEveryOtherItem) {
    Loaded l = load_fixture("wp6/text.wpd");
    insert_text(l.document, 3, "X\t");
    const Bytes saved = save(l.document, l.file);
    // "Hel" + X + the tab function to the first stop + "lo...": only the
    // area grows.
    const std::size_t at = l.file.document_offset + 27 + 3;
    Bytes expected = l.bytes;
    const Bytes inserted = {'X', 0xE0, 0x11, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x08, 0x07, 0x0C, 0x00, 0xE0};
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
    set_u32le(&expected[20], static_cast<std::uint32_t>(expected.size()));
    EXPECT_EQ(saved, expected);
}

// An edit writes what it changed and every end-of-line item outside it as
// it stood; a break typed is the one-byte code.
TEST(WriteWp6Document, EditsKeepTheEndOfLineItemsOutsideThem) {
    Loaded l = load_fixture("wp6/line_ends.wpd");
    // "Title" loses its "e"; a hard return goes in after "Fuel".
    const std::size_t fuel_end = 5 + 1 + 6 + 1 + 8 + 1 + 4;
    ASSERT_TRUE(remove_element(l.document, 4));
    insert_element(l.document, fuel_end - 1, break_kind(BreakKind::HardReturn));
    const Bytes saved = save(l.document, l.file);
    Bytes expected = l.bytes;
    const std::size_t area = l.file.document_offset + 27;
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(area + 4));
    // After "Titl", the item after it (12 bytes), "a soft", its item,
    // "line end", its item and "Fuel".
    const std::size_t fuel_at = area + 4 + 12 + 6 + 12 + 8 + 12 + 4;
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(fuel_at), 0xCC);
    set_u32le(&expected[20], static_cast<std::uint32_t>(expected.size()));
    EXPECT_EQ(saved, expected);
}

// A file whose header gives its index offset as 0 keeps its header and
// index as they are when edited: it has no length word (bytes 20 to 23 are
// the index's), and it reads again.
TEST(WriteWp6Document, AnOlderHeaderKeepsItsIndexWhenEdited) {
    Loaded l = load_fixture("wp6/index_after_header.wpd");
    insert_text(l.document, 0, "X");
    const Bytes saved = save(l.document, l.file);
    Bytes expected = l.bytes;
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(l.file.document_offset + 27), 'X');
    EXPECT_EQ(saved, expected);
    const Loaded again = load(saved);
    EXPECT_EQ(elements_plain_text(again.document.elements), "XOlder header\nindex at 16\n");
    EXPECT_TRUE(test::reads_as(test::wpd2text_of(saved), U"XOlder header index at 16"));
}

TEST(WriteWp6Document, AFontChangeAddsADescriptorOnlyWhenNew) {
    Loaded l = load_fixture("wp6/text.wpd");
    // Courier at 12 point: the descriptor is there; the prefix stays.
    insert_element(l.document, 0, format_kind_of(font_change_code("Courier", 600).value()));
    const Bytes kept = save(l.document, l.file);
    ASSERT_GT(kept.size(), l.file.document_offset);
    EXPECT_TRUE(std::equal(l.bytes.begin() + 24, l.bytes.begin() + l.file.document_offset, kept.begin() + 24));
    const Bytes functions = concat({wp6_variable(0xD4, 0x1A, Bytes{0x58, 0x02, 0, 0, 0, 0, 0x58, 0x02}, {1}),
                                    wp6_variable(0xD4, 0x1B, Bytes{0x58, 0x02, 0, 0, 0, 0, 0x58, 0x02}, {1})});
    EXPECT_TRUE(std::equal(functions.begin(), functions.end(), kept.begin() + l.file.document_offset + 27));

    // Helvetica is new: a fourth packet, the whole prefix written anew.
    Loaded again = load_fixture("wp6/text.wpd");
    insert_element(again.document, 0, format_kind_of(font_change_code("Helvetica", 800).value()));
    const Bytes rewritten = save(again.document, again.file);
    const Loaded back = load(rewritten);
    const Wp6Resources table = read_wp6_packets(back.file).value();
    ASSERT_EQ(table.entries.size(), 4u);
    EXPECT_EQ(table.entries[3].data, test::wp6_descriptor_bytes("Helvetica", false));
    EXPECT_EQ(table.entries[3].use_count, 2);  // both functions name it
    EXPECT_EQ(table.entries[2].use_count, 1);  // the prologue names the style
    EXPECT_EQ(back.document.elements[0].kind, format_kind_of(font_change_code("Helvetica", 800).value()));
    EXPECT_EQ(back.document.elements.size(), again.document.elements.size() + 1);  // one element per function
    // Saved again unchanged, the rewritten file stays as it is.
    EXPECT_EQ(save(back.document, back.file), rewritten);
}

TEST(WriteWp6Document, ANewEmptyDocumentIsTheSmallestFile) {
    auto saved = save_as_format(Document{}, blank_ru51_file(), SaveTarget::Wp60, kUnicode);
    ASSERT_TRUE(saved);
    const Bytes bytes = wp_file_bytes(*saved);
    ASSERT_EQ(bytes.size(), 681u);
    EXPECT_EQ(bytes, test::wp6_image(test::wp6_default_packets(), test::wp6_prologue()));
    EXPECT_EQ(get_u32le(&bytes[4]), 654u);
    // Entries: flags, type, use count, hidden count, size, offset.
    const std::vector<std::array<std::uint32_t, 6>> entries = {
        {0x00, 0x55, 1, 0, 40, 568}, {0x09, 0x25, 1, 0, 6, 608}, {0x0B, 0x30, 1, 0, 40, 614}};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint8_t* e = &bytes[526 + 14 * i];
        EXPECT_EQ((std::array<std::uint32_t, 6>{e[0], e[1], get_u16le(e + 2), get_u16le(e + 4), get_u32le(e + 6),
                                                get_u32le(e + 10)}),
                  entries[i])
            << i;
    }
    // It reads back as an empty document whose initial code is Courier.
    const Loaded back = load(bytes);
    EXPECT_TRUE(back.document.elements.empty());
    EXPECT_EQ(back.document.initial_codes, std::vector<FormatCode>{font_change_code("Courier", 600).value()});
}

TEST(WriteWp6Document, EachElementKindHasItsForm) {
    struct Case {
        const char* name;
        ElementKind kind;
        Bytes bytes;
    };
    element_kind::Attribute bold{true, 9, 12};
    element_kind::Attribute unknown_off{false, 16, 40};
    const std::vector<Case> cases = {
        {"ASCII", char_kind(U'~'), {'~'}},
        {"space", char_kind(U' '), {0x80}},
        {"tab", char_kind(U'\t'), Bytes{0xE0, 0x11, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x08, 0x07, 0x0C, 0x00, 0xE0}},
        {"line feed", char_kind(U'\n'), {0xCC}},
        {"no-break space", char_kind(U'\u00A0'), {0x81}},
        {"WP character", char_kind(U'\u00E9'), {0xF0, 0x29, 0x01, 0xF0}},
        {"beyond the WP sets", char_kind(U'\U0001F408'),
         wp6_variable(0xE1, 0x0B, Bytes{0xFF, 0xFF, 'V', 'T', 'U', '6', 0x01, 0x01, 0xF0, 0x9F, 0x90, 0x88})},
        {"hard return", break_kind(BreakKind::HardReturn), {0xCC}},
        {"soft return", break_kind(BreakKind::SoftReturn), {0xCF}},
        {"hard page", break_kind(BreakKind::HardPage), {0xC7}},
        {"soft page", break_kind(BreakKind::SoftPage), {0xCD}},
        {"hard space", element_kind::HardSpace{}, {0x81}},
        {"hard hyphen", element_kind::HardHyphen{}, {0x84}},
        {"soft hyphen", element_kind::SoftHyphen{}, {0x82}},
        {"bold on", bold, {0xF2, 0x0C, 0xF2}},
        {"unknown attribute off", unknown_off, {0xF3, 40, 0xF3}},
        {"unmapped character", element_kind::UnmappedChar{7, 0x99}, {0xF0, 0x99, 0x07, 0xF0}},
        {"line height", format_kind_of(format_function_code(fk::LineHeight{240}).value()),
         wp6_variable(0xD3, 0x00, test::u16_bytes(240))},
        {"line spacing", format_kind_of(format_function_code(fk::LineSpacing{0x0180}).value()),
         wp6_variable(0xD3, 0x01, Bytes{0x00, 0x80, 0x01, 0x00})},
        {"left and right margins", format_kind_of(format_function_code(fk::LeftRightMargins{1800, 600}).value()),
         concat({wp6_variable(0xD2, 0, test::u16_bytes(1800)), wp6_variable(0xD2, 1, test::u16_bytes(600))})},
        {"top and bottom margins", format_kind_of(format_function_code(fk::TopBottomMargins{300, 400}).value()),
         concat({wp6_variable(0xD1, 0, test::u16_bytes(300)), wp6_variable(0xD1, 1, test::u16_bytes(400))})},
        {"centred", format_kind_of(format_function_code(fk::Justification{JustificationValue::Center}).value()),
         wp6_variable(0xD3, 0x05, Bytes{2})},
        {"left tab",
         format_kind_of(FormatCode{{0xC1, 0x02, 0, 0, 0, 0, 0, 0, 0xC1}, fk::TabAlign{0, true}}),
         Bytes{0xE0, 0x11, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x08, 0x07, 0x0C, 0x00, 0xE0}},
        {"left tab between the margins",
         format_kind_of(FormatCode{{}, fk::TabAlign{0, true, false, false, true, 5, 6, 7}}),
         Bytes{0xE0, 0x11, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x08, 0x07, 0x0C, 0x00, 0xE0}},
        {"Courier", format_kind_of(font_change_code("Courier", 600).value()),
         concat({wp6_variable(0xD4, 0x1A, Bytes{0x58, 0x02, 0, 0, 0, 0, 0x58, 0x02}, {1}),
                 wp6_variable(0xD4, 0x1B, Bytes{0x58, 0x02, 0, 0, 0, 0, 0x58, 0x02}, {1})})},
    };
    for (const auto& c : cases) {
        Document d;
        d.elements.push_back(Element(c.kind));
        EXPECT_EQ(converted_area(d), c.bytes) << c.name;
    }
}

// Spaces are written as 0x80, as WP 6.x files hold them; a tab goes to the
// next stop right of the text before it (ten characters an inch; without a
// tab set every half inch from the left margin), in 1/1200 inch from the
// paper's edge, and reads back as a tab.
// The other reader reads the spaces and the tabs, and lays the lines out
// without a negative indent.
TEST(WriteWp6Document, SpacesAndTabsHaveTheFormOfRealFiles) {
    const FormatCode margins = format_function_code(fk::LeftRightMargins{1800, 1200}).value();
    const FormatCode left_tab{{0xC1, 0x02, 0, 0, 0, 0, 0, 0, 0xC1}, fk::TabAlign{0, true}};
    Document d;
    insert_text(d, 0, "Item\tQuantity\tPrice\tEach\nplain text\n\tindented\n");
    insert_element(d, 0, format_kind_of(margins));
    insert_element(d, d.elements.size(), format_kind_of(left_tab));
    insert_text(d, d.elements.size(), "key");
    const Bytes area = converted_area(d);
    const auto tab = [](std::uint16_t stop) {
        return Bytes{0xE0, 0x11, 0x0C, 0x00, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(stop & 0xFF),
                     static_cast<std::uint8_t>(stop >> 8), 0x0C, 0x00, 0xE0};
    };
    const Bytes item_line = concat({test::ascii("Item"), tab(2400), test::ascii("Quantity"), tab(3600),
                                    test::ascii("Price"), tab(4800), test::ascii("Each"), Bytes{0xCC}});
    const Bytes rest = concat({test::ascii("plain"), Bytes{0x80}, test::ascii("text"), Bytes{0xCC}, tab(2400),
                               test::ascii("indented"), Bytes{0xCC}, tab(2400), test::ascii("key")});
    ASSERT_GT(area.size(), item_line.size() + rest.size());
    EXPECT_EQ(Bytes(area.end() - static_cast<std::ptrdiff_t>(item_line.size() + rest.size()), area.end()),
              concat({item_line, rest}));

    const Bytes file = save(d, blank_ru51_file());
    const Loaded back = load(file);
    std::size_t tabs = 0;
    back.document.elements.for_each_stored([&](std::size_t, const Element& e) {
        const auto* f = std::get_if<element_kind::Format>(&e.kind);
        tabs += f && std::holds_alternative<fk::TabAlign>(f->code->kind);
        return true;
    });
    EXPECT_EQ(tabs, 5u);
    const std::string text = test::wpd2text_of(file);
    EXPECT_NE(text.find("Item\tQuantity\tPrice\tEach"), std::string::npos) << text;
    EXPECT_NE(text.find("plain text"), std::string::npos) << text;
    EXPECT_NE(text.find("indented"), std::string::npos) << text;
    const std::string html = test::wpd2html_of(file);
    EXPECT_EQ(html.find("indent:-"), std::string::npos) << html;
    EXPECT_NE(html.find("Quantity"), std::string::npos) << html;
}

TEST(WriteWp6Document, FontsGetTheirPitchFromTheirName) {
    struct Case {
        const char* name;
        bool fixed;
    };
    for (const Case& c : {Case{"Helvetica", false}, Case{"IBM Plex Mono", true}, Case{"Courier New", true},
                          Case{"courier", false}, Case{"MONO", false}}) {
        Document d;
        d.elements.push_back(Element(format_kind_of(font_change_code(c.name, 500).value())));
        const WpFile file = write_wp6_document(d, blank_ru51_file(), kUnicode).value();
        const Wp6Resources table = read_wp6_packets(file).value();
        ASSERT_EQ(table.entries.size(), c.fixed && std::string_view(c.name) == "Courier" ? 3u : 4u) << c.name;
        EXPECT_EQ(table.entries.back().data, test::wp6_descriptor_bytes(c.name, c.fixed)) << c.name;
    }
    // A nameless font code is Courier.
    Document nameless;
    nameless.elements.push_back(Element(format_kind_of(resized_font_code(std::nullopt, 500))));
    EXPECT_EQ(
        read_wp6_packets(write_wp6_document(nameless, blank_ru51_file(), kUnicode).value()).value().entries.size(), 3u);
}

TEST(WriteWp6Document, ElementsWithoutAWp6FormFailWithTheirIndex) {
    const std::string no_form = "this object/code has no WP 6.0 conversion yet; choose WP 5.1 to retain it";
    struct Case {
        const char* name;
        ElementKind kind;
        std::string text;
    };
    Subdocument header;
    const std::vector<Case> cases = {
        {"code", code_kind("Fn 8D", {0x8D}), no_form},
        {"equation", equation_kind(std::string("x")), no_form},
        {"header", subdocument_kind(header), no_form},
        {"decimal justification",
         format_kind_of(format_function_code(fk::Justification{JustificationValue::Decimal}).value()),
         "unsupported WP 6.0 justification conversion"},
        {"long font name", format_kind_of(font_change_code(std::string(29, 'A'), 600).value()),
         "WP 6.0 font descriptor requires an ASCII name of at most 28 characters"},
        {"tab set", format_kind_of(format_function_code(fk::TabSet{{TabStop{TabType{}, 1200}}, {}}).value()),
         "this formatting code does not yet have a WP 6.0 conversion"},
        {"flush right", format_kind_of(FormatCode{{}, fk::TabAlign{0, true, true}}),
         "this formatting code does not yet have a WP 6.0 conversion"},
        {"centre", format_kind_of(FormatCode{{}, fk::TabAlign{3, true}}),
         "this formatting code does not yet have a WP 6.0 conversion"},
        {"columns", format_kind_of(columns_code(true)), "this formatting code does not yet have a WP 6.0 conversion"},
    };
    for (const auto& c : cases) {
        Document d;
        insert_text(d, 0, "ab");
        d.elements.push_back(Element(c.kind));
        auto saved = write_wp6_document(d, blank_ru51_file(), kUnicode);
        ASSERT_FALSE(saved) << c.name;
        EXPECT_EQ(saved.error().kind, SaveErrorKind::Conversion) << c.name;
        EXPECT_EQ(saved.error().message(), "WP 6.0 conversion at element 2: " + c.text) << c.name;
    }
    EXPECT_EQ(wp6_no_conversion_error(7).message(), "WP 6.0 conversion at element 7: " + no_form);
}

// What the text as WP 6.0 reads shows in Reveal Codes, nested text and
// codes included.
std::string reveal_codes(const ElementStore& elements) {
    std::string out;
    for (const Element& element : elements) {
        out += inline_element_text(element, true);
        if (const auto* note = std::get_if<element_kind::Subdocument>(&element.kind)) {
            out += "{" + reveal_codes(note->subdocument->document.elements) + "}";
        }
    }
    return out;
}

// A recovery snapshot keeps the source's prefix and items, and what WP 6.0
// has no form for in its WP 5.1 form, which reads back as it was; a save
// still refuses it.
TEST(WriteWp6Document, ARecoverySnapshotKeepsWhatWp6CannotHold) {
    Loaded l = load_fixture("wp6/text.wpd");
    Subdocument note;
    note.kind = SubdocumentKind::Footnote;
    note.note_number = 1;
    insert_text(note.document, 0, "in a note \u00E9");
    note.document.elements.push_back(Element(element_kind::Attribute{true, 9, 12}));
    insert_text(note.document, note.document.elements.size(), "\U0001F408");
    Document& d = l.document;
    insert_subdocument(d, 3, std::move(note));
    insert_equation_element(d, 6, "x over y");
    insert_element(d, 8, code_kind("Fn 8D", {0x8D}));
    insert_element(d, 9, format_kind_of(indent_code(FormatState{}, 1200, 0)));
    ASSERT_FALSE(write_wp6_document(d, l.file, kUnicode));

    auto snapshot = write_wp6_recovery_snapshot(d, l.file);
    ASSERT_TRUE(snapshot) << snapshot.error().message();
    const Bytes bytes = wp_file_bytes(*snapshot);
    // The prefix as it was (only the length word differs).
    Bytes prefix(bytes.begin(), bytes.begin() + l.file.document_offset);
    set_u32le(&prefix[20], get_u32le(&l.bytes[20]));
    EXPECT_EQ(prefix, Bytes(l.bytes.begin(), l.bytes.begin() + l.file.document_offset));
    const Loaded back = load(bytes);
    EXPECT_EQ(reveal_codes(back.document.elements), reveal_codes(d.elements));
    EXPECT_EQ(back.document.initial_codes, l.document.initial_codes);
    // Unchanged, it is written again as it is.
    auto again = write_wp6_recovery_snapshot(back.document, back.file);
    ASSERT_TRUE(again);
    EXPECT_EQ(wp_file_bytes(*again), bytes);

    // A font change inside a note would lose its name (a WP 5.1 file's font
    // list keeps it): no snapshot in WP 6.0.
    Subdocument fonted;
    fonted.kind = SubdocumentKind::Footnote;
    fonted.document.elements.push_back(Element(format_kind_of(font_change_code("Helvetica", 600).value())));
    insert_subdocument(d, 0, std::move(fonted));
    EXPECT_FALSE(write_wp6_recovery_snapshot(d, l.file));
}

TEST(WriteWp6Document, InitialCodesOfAWp51DocumentGoAfterThePrologue) {
    Document d;
    d.initial_codes = {format_function_code(fk::LineHeight{300}).value()};
    const Bytes bytes = save(d, blank_ru51_file());
    const Bytes area(bytes.begin() + get_u32le(&bytes[4]), bytes.end());
    EXPECT_EQ(area, concat({test::wp6_prologue(), wp6_variable(0xD3, 0x00, test::u16_bytes(300))}));

    // A code without a WP 6.0 form fails the save as a file error with no
    // element index.
    d.initial_codes.push_back(format_function_code(fk::TabSet{{TabStop{TabType{}, 1200}}, {}}).value());
    for (auto saved : {write_wp6_document(d, blank_ru51_file(), kUnicode),
                       save_as_format(d, blank_ru51_file(), SaveTarget::Wp60, kUnicode)}) {
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().kind, SaveErrorKind::File);
        EXPECT_EQ(saved.error().message(), "this formatting code does not yet have a WP 6.0 conversion");
    }
    // A WP 6.0 source keeps its initial fonts in its prefix: the document's
    // initial codes are not written.
    Loaded l = load_fixture("wp6/text.wpd");
    l.document.initial_codes = d.initial_codes;
    EXPECT_EQ(save(l.document, l.file), l.bytes);
}

TEST(WriteWp6Document, OnlyUnchangedItemsOfTheSourceAreReused) {
    const Loaded l = load_fixture("wp6/text.wpd");
    const Bytes unknown = {0xFE, 0, 0, 0, 0, 0, 0, 0xFE};
    const auto with_code = [&](std::uint8_t origin, Bytes bytes) {
        Document d = l.document;
        Element e(code_kind("kept", bytes), SourceBytes(ByteView(bytes)));
        e.origin = origin;
        d.elements.insert(1, std::move(e));
        return write_wp6_document(d, l.file, kUnicode);
    };
    // An item of the source: written back.
    EXPECT_TRUE(with_code(1, unknown));
    // The same bytes from a WP 5.1 file (origin 0) or bytes that are no item
    // of this source: no WP 6.0 form.
    for (auto saved : {with_code(0, unknown), with_code(1, {0xFE, 1, 0, 0, 0, 0, 0, 0xFE})}) {
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), wp6_no_conversion_error(1));
    }
}

TEST(WriteWp6Document, NativeOnlyRefusesExtensionCharactersAtTheirIndex) {
    const Loaded l = load_fixture("wp6/text.wpd");
    std::size_t index = 0;
    while (l.document.elements[index].kind != char_kind(U'\U0001F408')) ++index;
    auto saved = write_wp6_document(l.document, l.file, kNative);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), SaveError::unrepresentable_character(index, U'\U0001F408'));
    // A new one too.
    Document d;
    insert_text(d, 0, "a\u00E9\U0001F408");
    EXPECT_EQ(write_wp6_document(d, blank_ru51_file(), kNative).error(),
              SaveError::unrepresentable_character(2, U'\U0001F408'));
}

TEST(WriteWp6Document, PicturesKeepTheirOriginalsUnderTheUnicodePolicy) {
    const Bytes png = encode_rgb_png(rgb(40), 2, 2);
    const Bytes wpg2 = encode_wpg2(rgb(50), 2, 2, 100, 100).value();
    const Bytes wpg1 = encode_wpg1(rgb(60), 2, 2, 100, 100).value();
    const auto write = [](const OriginalImage& picture, SavePolicy policy) {
        Document d;
        d.elements.push_back(Element(graphic_kind(picture)));
        return write_wp6_document(d, blank_ru51_file(), policy).value();
    };
    // The document and the prefix table of a file.
    const auto area_kinds = [](const WpFile& file) {
        return std::pair{read_wp6_document(file).value(), read_wp6_packets(file).value()};
    };

    // PNG: the original-image packet, then the reference, then the box.
    const WpFile with_png = write(picture_of(png), kUnicode);
    auto [png_doc, png_table] = area_kinds(with_png);
    ASSERT_EQ(png_table.entries.size(), 7u);
    EXPECT_EQ(png_table.entries[3].packet_type, 0x2A);
    EXPECT_EQ(png_table.entries[4].packet_type, 0x6F);
    const Bytes area(with_png.bytes.begin() + with_png.document_offset + 27, with_png.bytes.end());
    EXPECT_EQ(area[0], 0xE1);
    EXPECT_EQ(area.size(), 21u + 51u);  // the reference (21 bytes) and the box
    ASSERT_EQ(png_doc.elements.size(), 1u);
    const OriginalImage& read_back = *std::get<element_kind::Graphic>(png_doc.elements[0].kind).image;
    EXPECT_EQ(*read_back.bytes(), png);

    // WPG 2: the box alone, holding the file itself.
    const WpFile with_wpg2 = write(picture_of(wpg2), kUnicode);
    auto [wpg2_doc, wpg2_table] = area_kinds(with_wpg2);
    ASSERT_EQ(wpg2_table.entries.size(), 6u);
    EXPECT_EQ(wpg2_table.entries[3].data, wpg2);
    // WPG 1: its WPG 2 conversion only.
    auto [wpg1_doc, wpg1_table] = area_kinds(write(picture_of(wpg1), kUnicode));
    ASSERT_EQ(wpg1_table.entries.size(), 6u);
    EXPECT_EQ(wpg1_table.entries[3].data, *original_wpg2_bytes(picture_of(wpg1)).value());
    // Native only: a PNG gets the box alone.
    auto [native_doc, native_table] = area_kinds(write(picture_of(png), kNative));
    EXPECT_EQ(native_table.entries.size(), 6u);
}

TEST(WriteWp6Document, NativeOnlyBlanksTheOriginalsOfTheSource) {
    const Bytes png = encode_rgb_png(rgb(40), 2, 2);
    Document d;
    insert_text(d, 0, "a");
    d.elements.push_back(Element(graphic_kind(picture_of(png))));
    const Loaded l = load(wp_file_bytes(write_wp6_document(d, blank_ru51_file(), kUnicode).value()));
    EXPECT_EQ(save(l.document, l.file), l.bytes);

    const Loaded native = load(save(l.document, l.file, kNative));
    const Wp6Resources table = read_wp6_packets(native.file).value();
    ASSERT_EQ(table.entries.size(), 7u);
    EXPECT_EQ(table.entries[3], Wp6Resource{});
    ASSERT_EQ(native.document.elements.size(), 2u);
    const OriginalImage& picture = *std::get<element_kind::Graphic>(native.document.elements[1].kind).image;
    EXPECT_EQ(*picture.bytes(), *original_wpg2_bytes(picture_of(png)).value());
}

TEST(WriteWp6Document, SourceFailuresAreFileErrors) {
    WpFile broken = load_fixture("wp6/text.wpd").file;
    broken.reserved_word = 0;
    EXPECT_EQ(write_wp6_document(Document{}, broken, kUnicode).error(),
              SaveError::from_file(WpFileError::unsupported("invalid WP 6.0 prefix index")));
    WpFile damaged_area = load_fixture("wp6/text.wpd").file;
    damaged_area.replacement = Bytes{'a', 0xD4};
    EXPECT_EQ(write_wp6_document(Document{}, damaged_area, kUnicode).error(),
              SaveError::from_file(WpFileError::unsupported("truncated WP 6.0 word")));
    // The unknown packet of this file cannot move when the prefix changes.
    Loaded pictures = load_fixture("wp6/pictures.wpd");
    insert_element(pictures.document, 0, format_kind_of(font_change_code("Helvetica", 600).value()));
    EXPECT_EQ(write_wp6_document(pictures.document, pictures.file, kUnicode).error(),
              SaveError::from_file(WpFileError::unsupported("cannot safely relocate unknown WP 6.0 prefix resources")));
}

}  // namespace
}  // namespace vt
