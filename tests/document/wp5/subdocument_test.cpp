/*
 * Checks how headers, footers, footnotes and endnotes are read from their WP functions and written
 * back. Small builders make the function bytes, `parse` turns them into a `Subdocument`, and
 * `encode_subdocument` writes one out again. A function consists of a leading part with fixed
 * fields, the nested text and a four-byte trailer, and the size of the leading part depends on the
 * kind. The tests cover the field positions, the smallest and largest sizes, the nesting limit,
 * and notes that were edited or built in memory.
 */
#include <gtest/gtest.h>

#include "codec_fixture.hpp"
#include "document/model/edits.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"
#include "document/wp5/subdocument/subdocument_codec.hpp"

namespace vt {
namespace {

using test::ascii;

// A variable-length function: code, subcode, the length word, the body, then
// the length word, subcode and code again.
Bytes function(std::uint8_t code, std::uint8_t subcode, ByteView leading_rest, ByteView nested) {
    Bytes b = {code, subcode, 0, 0};
    b.insert(b.end(), leading_rest.begin(), leading_rest.end());
    b.insert(b.end(), nested.begin(), nested.end());
    // Counts everything before the trailer, so a finished function is four bytes longer than its
    // length word says. The word is first written as zero and filled in here, once the size is
    // known.
    const auto length = static_cast<std::uint16_t>(b.size());
    set_u16le(&b[2], length);
    put_u16le(b, length);
    b.push_back(subcode);
    b.push_back(code);
    return b;
}

Bytes header(ByteView nested, std::uint8_t occurrence = 0, std::uint8_t subcode = 0) {
    Bytes rest(18, 0);  // offsets 4..21
    // `rest` starts at offset 4 of the function, so index 7 is byte 11, the occurrence.
    rest[7] = occurrence;
    return function(0xD5, subcode, rest, nested);
}

Bytes footnote(ByteView nested, std::uint16_t number, std::uint8_t k = 0) {
    // The leading part has 19 + 2k bytes, four of them written by `function`. The note number
    // lands at bytes 5 and 6, and k itself at byte 7.
    Bytes rest(15 + 2 * std::size_t{k}, 0);  // offsets 4..(19+2k-1)
    set_u16le(&rest[1], number);
    rest[3] = k;
    return function(0xD6, 0, rest, nested);
}

Bytes endnote(ByteView nested, std::uint16_t number) {
    // Seven bytes after the first four give a leading part of 11, with the note number at bytes 5
    // and 6 as in a footnote.
    Bytes rest(7, 0);
    set_u16le(&rest[1], number);
    return function(0xD6, 1, rest, nested);
}

// Expects the bytes to form exactly one token. Input that splits into several, or is empty, gives
// no result, the same as a function that `parse_subdocument` turns down.
std::optional<Subdocument> parse(ByteView bytes, std::uint32_t depth = 0) {
    const auto tokens = tokenize_codes(bytes);
    if (tokens.size() != 1) return std::nullopt;
    return parse_subdocument(tokens[0], {}, depth);
}

TEST(Subdocuments, ParseKindsNumbersAndNestedText) {
    auto h = parse(header(ascii("Top\n"), 3, 1));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->kind, SubdocumentKind::HeaderB);
    EXPECT_EQ(h->occurrence, 3);
    EXPECT_EQ(h->note_number, 0);
    EXPECT_EQ(h->leading_bytes.size(), 22u);
    EXPECT_EQ(h->document.elements.size(), 4u);
    EXPECT_TRUE(h->document.initial_codes.empty());

    auto f = parse(footnote(ascii("note"), 7, 2));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, SubdocumentKind::Footnote);
    EXPECT_EQ(f->note_number, 7);
    EXPECT_EQ(f->occurrence, 0);
    // 19 + 2 × 2 bytes: the nested text starts only after the part whose size k sets.
    EXPECT_EQ(f->leading_bytes.size(), 23u);
    EXPECT_EQ(elements_plain_text(f->document.elements), "note");

    // 300 needs both bytes of the note number, so reading only the low one would give 44.
    auto e = parse(endnote(ascii("end"), 300));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, SubdocumentKind::Endnote);
    EXPECT_EQ(e->note_number, 300);
    EXPECT_EQ(e->leading_bytes.size(), 11u);
}

// Each layout's size boundary, from both sides.
TEST(Subdocuments, SizeBoundaries) {
    // A 22-byte header function: the leading part is all but the trailer.
    Bytes short_header = function(0xD5, 0, Bytes(14, 0), {});
    ASSERT_EQ(short_header.size(), 22u);
    auto h = parse(short_header);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->leading_bytes.size(), 18u);
    EXPECT_TRUE(h->document.elements.empty());
    auto written = encode_subdocument(*h, SavePolicy::UnicodeAndOriginals);
    ASSERT_TRUE(written);
    // The short leading part of 18 bytes is filled up to the full 22 on writing, so 22 bytes read
    // become 26 written.
    EXPECT_EQ(written->size(), 26u);
    EXPECT_EQ(get_u16le(&(*written)[2]), 22);

    Bytes occupied = short_header;
    // Byte 11 is the occurrence. In this short form a nonzero value there makes the function
    // invalid, while the 26-byte form below accepts it.
    occupied[11] = 1;
    EXPECT_FALSE(parse(occupied));
    EXPECT_FALSE(parse(function(0xD5, 0, Bytes(13, 0), {})));  // 21 bytes
    EXPECT_FALSE(parse(function(0xD5, 4, Bytes(18, 0), {})));  // subcode 4

    // 26 bytes: the full 22-byte leading part, whatever byte 11 holds.
    Bytes full = function(0xD5, 2, Bytes(18, 0), {});
    full[11] = 5;
    ASSERT_TRUE(parse(full));
    EXPECT_EQ(parse(full)->occurrence, 5);

    // Footnotes need 23 bytes and a leading part that fits.
    EXPECT_TRUE(parse(footnote({}, 1, 0)));                    // 23 bytes
    EXPECT_FALSE(parse(function(0xD6, 0, Bytes(14, 0), {})));  // 22 bytes
    // 19 leading bytes and two of text make 21 before the trailer. With k = 1 the leading part
    // takes all 21, so "ab" counts as leading bytes and no nested text is left.
    Bytes claims_more = footnote(ascii("ab"), 1, 0);
    claims_more[7] = 2;  // 23 leading bytes, but only 21 before the trailer
    EXPECT_FALSE(parse(claims_more));
    claims_more[7] = 1;  // 21: fits exactly
    EXPECT_TRUE(parse(claims_more));

    // Endnotes need 15 bytes.
    EXPECT_TRUE(parse(endnote({}, 1)));                       // 15 bytes
    EXPECT_FALSE(parse(function(0xD6, 1, Bytes(6, 0), {})));  // 14 bytes
    EXPECT_FALSE(parse(function(0xD6, 2, Bytes(7, 0), {})));  // subcode 2
}

TEST(Subdocuments, NestSixteenLevelsDeep) {
    Bytes inner = ascii("x");
    // Wraps the text in 17 headers, one more than is decoded as nested documents.
    for (int level = 0; level < 17; ++level) inner = header(inner);
    const Document d = test::decode_area(inner);
    const ElementStore* elements = &d.elements;
    for (int level = 1; level <= 16; ++level) {
        ASSERT_EQ(elements->size(), 1u) << level;
        const auto* sub = std::get_if<element_kind::Subdocument>(&(*elements)[0].kind);
        ASSERT_NE(sub, nullptr) << "level " << level;
        elements = &sub->subdocument->document.elements;
    }
    ASSERT_EQ(elements->size(), 1u);
    // The seventeenth header is not opened. It stays a plain code element that holds its bytes, so
    // the nest can still be written back whole.
    EXPECT_TRUE(std::holds_alternative<element_kind::Code>((*elements)[0].kind));
    // Kept bytes reproduce the whole nest.
    EXPECT_EQ(encode_elements(d.elements, SavePolicy::UnicodeAndOriginals).value(), inner);
}

TEST(Subdocuments, EncodingWritesFixedFieldsAndBoxCount) {
    // Fields the encoder owns are rewritten; the kept ones (4..10 for
    // headers, 4 for notes) are taken over.
    Bytes leading(22, 0xEE);
    leading[0] = 0xD5;
    leading[1] = 0x03;
    Subdocument h;
    h.kind = SubdocumentKind::FooterB;
    h.occurrence = 9;
    h.leading_bytes = leading;
    const OriginalImage picture = new_original_image(std::make_shared<const Bytes>(Bytes{1, 2, 3}), 100, 200);
    insert_element(h.document, 0, graphic_kind(picture));
    insert_text(h.document, 1, "a");
    insert_element(h.document, 2, graphic_kind(picture));
    const Bytes written = encode_subdocument(h, SavePolicy::UnicodeAndOriginals).value();
    ASSERT_EQ(written.size(), 22u + 125 + 1 + 125 + 4);
    EXPECT_EQ(written[0], 0xD5);
    EXPECT_EQ(written[1], 0x03);
    // The length word leaves out the trailer: 277 bytes in all give 273, which is repeated in the
    // trailer.
    EXPECT_EQ(get_u16le(&written[2]), written.size() - 4);
    for (std::size_t i = 4; i < 11; ++i) EXPECT_EQ(written[i], 0xEE);
    EXPECT_EQ(written[11], 9);
    for (std::size_t i = 12; i < 18; ++i) EXPECT_EQ(written[i], 0);
    // In each of the three layouts the box count starts four bytes before the nested text: 18 of
    // 22 here, 19 of 23 for the footnote and 7 of 11 for the endnote.
    EXPECT_EQ(get_u16le(&written[18]), 2);  // two boxes in the nested text
    EXPECT_EQ(get_u16le(&written[20]), 0);
    EXPECT_EQ(get_u16le(&written[written.size() - 4]), written.size() - 4);
    EXPECT_EQ(written[written.size() - 2], 0x03);
    EXPECT_EQ(written[written.size() - 1], 0xD5);

    // A footnote with k = 2: the box count at 19-20, note number at 5-6.
    auto f = parse(footnote(ascii("n"), 4, 2));
    ASSERT_TRUE(f);
    // The number is set on the field only. The encoder must write 12 over the 4 that is still in
    // the leading bytes.
    f->note_number = 12;
    f->leading_bytes[4] = 0x77;
    f->leading_bytes[10] = 0x55;  // cleared on writing
    insert_element(f->document, 1, graphic_kind(picture));
    const Bytes fw = encode_subdocument(*f, SavePolicy::UnicodeAndOriginals).value();
    EXPECT_EQ(fw[4], 0x77);
    EXPECT_EQ(get_u16le(&fw[5]), 12);
    EXPECT_EQ(fw[7], 2);
    EXPECT_EQ(fw[10], 0);
    EXPECT_EQ(get_u16le(&fw[19]), 1);
    EXPECT_EQ(fw.size(), 23u + 1 + 125 + 4);

    // An endnote: box count at 7-8.
    auto e = parse(endnote({}, 2));
    ASSERT_TRUE(e);
    insert_element(e->document, 0, graphic_kind(picture));
    const Bytes ew = encode_subdocument(*e, SavePolicy::UnicodeAndOriginals).value();
    EXPECT_EQ(get_u16le(&ew[5]), 2);
    EXPECT_EQ(get_u16le(&ew[7]), 1);
    EXPECT_EQ(get_u16le(&ew[9]), 0);
}

TEST(Subdocuments, FunctionSizeLimit) {
    Subdocument h;
    h.kind = SubdocumentKind::HeaderA;
    h.leading_bytes = Bytes(22, 0);
    h.leading_bytes[0] = 0xD5;
    // Each letter is written as one byte, so 22 + 65513 gives 65535, the largest value the 16-bit
    // length word can hold. With the trailer the function has 65539 bytes.
    h.document.elements = std::vector<Element>(65'513, Element(char_kind(U'a')));
    auto fits = encode_subdocument(h, SavePolicy::UnicodeAndOriginals);
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->size(), 65'539u);
    EXPECT_EQ(get_u16le(&(*fits)[2]), 65'535);
    // One more letter makes the length 65536, and encoding must fail instead of writing a wrapped
    // length of 0.
    h.document.elements.emplace_back(char_kind(U'a'));
    auto too_long = encode_subdocument(h, SavePolicy::UnicodeAndOriginals);
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error().kind, SaveErrorKind::StructureTooLong);
    EXPECT_EQ(too_long.error().message(), "subdocument exceeds the WP function size limit");
}

// Notes and headers built in memory without their WP function's leading part
// still write a complete function of their kind.
TEST(Subdocuments, BuiltWithoutLeadingBytes) {
    for (SubdocumentKind kind :
         {SubdocumentKind::HeaderA, SubdocumentKind::FooterB, SubdocumentKind::Footnote, SubdocumentKind::Endnote}) {
        Subdocument s;
        s.kind = kind;
        // Set for all four kinds, but headers and footers have no such field, so it is compared
        // only for notes.
        s.note_number = 5;
        insert_text(s.document, 0, "hi");
        const Bytes w = encode_subdocument(s, SavePolicy::NativeOnly).value();
        auto back = parse(w);
        ASSERT_TRUE(back) << static_cast<int>(kind);
        EXPECT_EQ(back->kind, kind);
        EXPECT_EQ(elements_plain_text(back->document.elements), "hi");
        if (is_note(kind)) {
            EXPECT_EQ(back->note_number, 5);
        }
    }
}

// An edited note inside an unchanged document: only that function is
// written afresh, with the nested text re-encoded.
TEST(Subdocuments, EditedNoteRoundTrips) {
    const Bytes area = test::concat({ascii("A"), footnote(ascii("old"), 3), ascii("B")});
    Document d = test::decode_area(area);
    ASSERT_EQ(d.elements.size(), 3u);
    auto& sub = std::get<element_kind::Subdocument>(d.elements.modify(1).kind);
    // Position 3 is right after "old". The edit reaches the nested document inside the element,
    // not the outer text.
    insert_text(sub.subdocument->document, 3, " text \u00E9");
    // The element still carries the bytes it was read from. Dropping them makes the encoder build
    // the function from the edited subdocument.
    d.elements.modify(1).source_bytes.reset();
    const Bytes written = encode_elements(d.elements, SavePolicy::NativeOnly).value();
    const Document again = test::decode_area(written);
    ASSERT_EQ(again.elements.size(), 3u);
    const auto& back = std::get<element_kind::Subdocument>(again.elements[1].kind);
    EXPECT_EQ(elements_plain_text(back.subdocument->document.elements), "old text \u00E9");
    // The edit touched only the text, so the number read from the first function must come through
    // the new one.
    EXPECT_EQ(back.subdocument->note_number, 3);
}

}  // namespace
}  // namespace vt
