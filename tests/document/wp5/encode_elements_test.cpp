/*
 * Turns element lists into document area bytes and checks the result under both save policies.
 * Kept source bytes are normally written as they are, and an element without them is encoded from
 * its kind. Where a character or an equation has no native form, the Unicode policy writes a WPU8
 * record and the native policy returns an error. Many tests decode a stream, drop kept bytes or
 * insert elements, and encode again. The comparing and scanning variants must agree with the plain
 * encoder.
 */
#include <gtest/gtest.h>

#include "codec_fixture.hpp"
#include "document/equation_box/equation_box.hpp"
#include "document/model/edits.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"

namespace vt {
namespace {

using test::ascii;
using test::concat;

constexpr auto kUnicode = SavePolicy::UnicodeAndOriginals;
constexpr auto kNative = SavePolicy::NativeOnly;

// Elements made from a kind alone have no source bytes, which forces the encoder to work the bytes
// out.
std::vector<Element> new_elements(std::initializer_list<ElementKind> kinds) {
    std::vector<Element> out;
    for (const ElementKind& k : kinds) out.emplace_back(k);
    return out;
}

// An empty list is a success with no bytes, not an error.
TEST(EncodeElements, EmptyListGivesNoBytes) {
    EXPECT_EQ(encode_elements({}, kUnicode).value(), Bytes{});
    EXPECT_EQ(encode_elements({}, kNative).value(), Bytes{});
}

TEST(EncodeElements, EncodesAsComparesWithoutKeeping) {
    // Kept text around an attribute that lost its bytes.
    Document d = test::decode_area(concat({ascii("abc "), Bytes{0xC3, 0x0C, 0xC3}, ascii("def"), Bytes{0xC4, 0x0C, 0xC4}}));
    // The four characters of "abc " are elements 0 to 3, so 4 is the attribute. Without its bytes
    // it has to be encoded while its neighbours are copied, and the comparison runs across both
    // kinds of output.
    d.elements.modify(4).source_bytes.reset();
    const ElementStore& elements = d.elements;
    const Bytes encoded = encode_elements(elements, kUnicode).value();
    ASSERT_GE(encoded.size(), 3u);
    EXPECT_TRUE(encodes_as(elements, kUnicode, encoded));
    // Flips one bit and leaves the length alone; it is used on the first, middle and last byte, so
    // a difference must be noticed wherever it lies.
    const auto changed = [&](std::size_t at) {
        Bytes b = encoded;
        b[at] ^= 0x01;
        return b;
    };
    // A matching start is not enough: one byte too many or too few must count as different.
    Bytes longer = encoded;
    longer.push_back(0x20);
    const Bytes shorter(encoded.begin(), encoded.end() - 1);
    for (const Bytes& other : {changed(0), changed(encoded.size() / 2), changed(encoded.size() - 1), longer, shorter})
        EXPECT_FALSE(encodes_as(elements, kUnicode, other));
    EXPECT_TRUE(encodes_as({}, kUnicode, {}));
    EXPECT_FALSE(encodes_as({}, kUnicode, encoded));
}

TEST(EncodeElements, KeptBytesAreWrittenVerbatim) {
    std::vector<Element> elements;
    elements.emplace_back(char_kind(U'x'), SourceBytes{0x41});     // bytes win over the kind
    elements.emplace_back(char_kind(U'y'), SourceBytes::empty());  // a later run member: nothing
    // Here the source bytes are absent, not empty, so the kind is encoded.
    elements.emplace_back(char_kind(U'z'));
    EXPECT_EQ(encode_elements(elements, kUnicode).value(), (Bytes{0x41, 'z'}));
}

TEST(EncodeElements, NewElementsByKind) {
    struct Case {
        ElementKind kind;
        Bytes bytes;
    };
    // New elements get one fixed form. Decoding also takes 0xAA as a hard hyphen and 0xAE as a
    // soft one, but a new one is written as 0xA9 or 0xAC, so the other forms survive only through
    // kept bytes. Attribute number 16 stands for no known attribute, so its stored WP byte, 0x33,
    // is what gets written.
    const Case cases[] = {
        {char_kind(U'a'), {'a'}},
        {char_kind(U'\u00E9'), {0xC0, 0x29, 0x01, 0xC0}},
        {break_kind(BreakKind::HardReturn), {0x0A}},
        {break_kind(BreakKind::SoftReturn), {0x0D}},
        {break_kind(BreakKind::HardPage), {0x0C}},
        {break_kind(BreakKind::SoftPage), {0x0B}},
        {element_kind::HardSpace{}, {0xA0}},
        {element_kind::HardHyphen{}, {0xA9}},
        {element_kind::SoftHyphen{}, {0xAC}},
        {element_kind::UnmappedChar{7, 0x99}, {0xC0, 0x99, 0x07, 0xC0}},
        {element_kind::Attribute{true, 16, 0x33}, {0xC3, 0x33, 0xC3}},
        {code_kind("Ctrl", {0x01}), {0x01}},
    };
    for (const Case& c : cases) {
        for (SavePolicy policy : {kUnicode, kNative}) {
            // Each of these kinds has a native form, so the policy must make no difference.
            EXPECT_EQ(encode_elements(new_elements({c.kind}), policy).value(), c.bytes) << hex_lower(c.bytes);
        }
    }
}

// Every attribute number goes back to the WP number it was decoded from.
TEST(EncodeElements, AttributesMapBackToWpNumbers) {
    for (std::uint8_t wp = 0; wp < 16; ++wp) {
        for (std::uint8_t code : {0xC3, 0xC4}) {
            const Bytes stored = {code, wp, code};
            Document d = test::decode_area(stored);
            // Dropping the bytes makes the encoder map the model's number back. WP 12, for
            // example, decodes to 9 and must come out as 12 again.
            d.elements.modify(0).source_bytes.reset();
            EXPECT_EQ(encode_elements(d.elements, kNative).value(), stored) << int(wp);
        }
    }
}

TEST(EncodeElements, CharactersWithoutWpFormUnderEachPolicy) {
    std::vector<Element> elements =
        new_elements({char_kind(U'a'), char_kind(U'b'), char_kind(U'c'), char_kind(U'\u0E01'), char_kind(U'\u0E01'),
                      char_kind(U'\u0E01'), char_kind(U'd')});
    // The native policy stops at the first character it cannot write and names its place in the
    // list: 3, after a, b and c.
    auto native = encode_elements(elements, kNative);
    ASSERT_FALSE(native);
    EXPECT_EQ(native.error().kind, SaveErrorKind::UnrepresentableCharacter);
    EXPECT_EQ(native.error().index, 3u);
    EXPECT_EQ(native.error().character, U'\u0E01');
    EXPECT_EQ(native.error().message(), "character '\u0E01' at element 3 has no strict WP 5.1 mapping");

    const Bytes unicode = encode_elements(elements, kUnicode).value();
    // Three neighbours without a WP form share one record; the characters with a WP form stay
    // outside it.
    const Bytes record = write_wpu8(1, "\u0E01\u0E01\u0E01").value();
    EXPECT_EQ(unicode, concat({ascii("abc"), record, ascii("d")}));
}

TEST(EncodeElements, ControlCharacterInErrorIsEscaped) {
    // U+0085 is a control character, so the message shows its code point instead of the character
    // itself.
    auto r = encode_elements(new_elements({char_kind(U'\u0085')}), kNative);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "character '\\u{85}' at element 0 has no strict WP 5.1 mapping");
}

// A long run of new characters is cut where the next character would pass
// 65,511 bytes.
TEST(EncodeElements, LongRunsSplitIntoRecords) {
    // This character takes three bytes in UTF-8, so the run needs 90,000. As 65,511 / 3 = 21,837,
    // the first record holds elements 0 to 21,836, and the other 8,163 characters fill the second
    // with 24,489 bytes.
    std::vector<Element> elements(30'000, Element(char_kind(U'\u4E2D')));
    const Bytes out = encode_elements(elements, kUnicode).value();
    const auto tokens = tokenize_codes(out);
    ASSERT_EQ(tokens.size(), 2u);
    auto first = read_wpu8(tokens[0]);
    auto second = read_wpu8(tokens[1]);
    // The result holds a value within a value, and both must be present before the payload may be
    // read.
    ASSERT_TRUE(first && *first && second && *second);
    EXPECT_EQ((*first)->payload.size(), 65'511u);
    EXPECT_EQ((*second)->payload.size(), 90'000u - 65'511u);
    const Document back = test::decode_area(out);
    ASSERT_EQ(back.elements.size(), 30'000u);
    // The last character of the first record and the first of the second: each record read back
    // opens its own run group.
    EXPECT_EQ(back.elements[21'836].run_group, 0u);
    EXPECT_EQ(back.elements[21'837].run_group, 1u);
}

// A run ends at a character that keeps its bytes or has a WP form.
TEST(EncodeElements, RunsStopAtKeptOrNativeCharacters) {
    std::vector<Element> elements = new_elements({char_kind(U'\u0E01'), char_kind(U'\u0E01')});
    elements.emplace_back(char_kind(U'\u0E01'), SourceBytes{'k'});
    elements.emplace_back(char_kind(U'\u0E01'));
    elements.emplace_back(char_kind(U'\u00E9'));
    elements.emplace_back(char_kind(U'\u0E01'));
    const Bytes rec2 = write_wpu8(1, "\u0E01\u0E01").value();
    const Bytes rec1 = write_wpu8(1, "\u0E01").value();
    // The first two share a record. The kept byte ends that run, the fourth element stands alone
    // because the next one has a native form, and the last needs a record of its own. Joining runs
    // across either neighbour would change the order of the text.
    EXPECT_EQ(encode_elements(elements, kUnicode).value(),
              concat({rec2, ascii("k"), rec1, Bytes{0xC0, 0x29, 0x01, 0xC0}, rec1}));
}

TEST(EncodeElements, EquationsAsBoxesOrRecords) {
    Document d;
    insert_equation_element(d, 0, "x+1");
    // An ASCII source fits a native equation box, so even the strict policy accepts it. With no
    // other box in the list it gets number 1.
    const Bytes box = encode_elements(d.elements, kNative).value();
    EXPECT_EQ(box.size(), 144u);
    EXPECT_EQ(box, build_equation_function("x+1", 1).value());

    // A Greek letter does not fit the box: the Unicode policy falls back to a WPU8 record of type
    // 2, and the native policy reports both the place and the reason from the box builder.
    Document greek;
    insert_equation_element(greek, 0, "\u03B1");
    EXPECT_EQ(encode_elements(greek.elements, kUnicode).value(), write_wpu8(2, "\u03B1").value());
    auto refused = encode_elements(greek.elements, kNative);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, SaveErrorKind::Equation);
    EXPECT_EQ(refused.error().equation, EquationBoxErrorKind::NonAsciiSource);
    EXPECT_EQ(refused.error().index, 0u);
    EXPECT_EQ(refused.error().message(), "equation at element 0: equation source contains a non-ASCII character");

    // Being ASCII does not settle the matter: this source, which opens with LATEXHEX, goes into a
    // record too.
    Document latex;
    insert_equation_element(latex, 0, "LATEXHEX 5c66726163");
    EXPECT_EQ(encode_elements(latex.elements, kUnicode).value(), write_wpu8(2, "LATEXHEX 5c66726163").value());
}

// New boxes are numbered after the largest number among the kept boxes;
// every reused equation box counts one more.
TEST(EncodeElements, BoxCounterFollowsKeptBoxes) {
    const OriginalImage picture = new_original_image(std::make_shared<const Bytes>(Bytes{1}), 10, 20);
    // Graphics boxes without native pictures stay codes.
    Document d = test::decode_area(concat({image_box_function(picture, 1), image_box_function(picture, 4)}));
    ASSERT_EQ(d.elements.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<element_kind::Code>(d.elements[0].kind));
    insert_equation_element(d, 2, "c");
    insert_element(d, 3, graphic_kind(picture));
    const Bytes out = encode_elements(d.elements, kUnicode).value();
    const auto tokens = tokenize_codes(out);
    ASSERT_EQ(tokens.size(), 4u);
    // Bytes 4 and 5 of a box hold its number, low byte first. The kept boxes are 1 and 4, so the
    // new ones become 5 and 6; the gap at 2 is not filled. Equations and pictures draw on the same
    // counter.
    EXPECT_EQ(get_u16le(&tokens[2].bytes[4]), 5);
    EXPECT_EQ(get_u16le(&tokens[3].bytes[4]), 6);
    EXPECT_EQ(tokens[3].bytes, image_box_function(picture, 6));

    Document eqs =
        test::decode_area(concat({build_equation_function("a", 1).value(), build_equation_function("b", 4).value()}));
    ASSERT_TRUE(std::holds_alternative<element_kind::Equation>(eqs.elements[0].kind));
    insert_equation_element(eqs, 2, "c");
    const auto t1 = tokenize_codes(encode_elements(eqs.elements, kUnicode).value());
    // The largest kept number is 4, the two reused equation boxes add one each to make 6, and the
    // new box takes 7.
    EXPECT_EQ(get_u16le(&t1[2].bytes[4]), 7);

    // The counter stops at 65,535.
    Bytes last = build_equation_function("z", 65'535).value();
    Document full = test::decode_area(last);
    insert_equation_element(full, 1, "y");
    insert_equation_element(full, 2, "w");
    const auto t2 = tokenize_codes(encode_elements(full.elements, kUnicode).value());
    ASSERT_EQ(t2.size(), 3u);
    // The number has 16 bits. Past the limit it is repeated, so two new boxes may share 65,535,
    // but it does not wrap round to 0.
    EXPECT_EQ(get_u16le(&t2[1].bytes[4]), 65'535);
    EXPECT_EQ(get_u16le(&t2[2].bytes[4]), 65'535);
}

// The pass of a save finds an edit, and goes on to encode the whole list
// and to gather its pictures, as the separate calls would.
TEST(EncodeElements, ScanOfAnEditedListEncodesItInTheSamePass) {
    const OriginalImage picture = new_original_image(std::make_shared<const Bytes>(Bytes{1}), 10, 20);
    const Bytes stored = concat({ascii("abc "), Bytes{0xC3, 0x0C, 0xC3}, ascii("def"), Bytes{0xC4, 0x0C, 0xC4}});
    struct Case {
        const char* what;
        std::size_t edit_at;  // where the list is edited (its size: nowhere)
        bool with_stored;     // the stored stream is given to compare with
    };
    // The stored stream decodes to nine elements, so 99 lies outside it and means no edit. Place 0
    // gets new text in front; at place 4 the attribute loses its bytes and a picture is added at
    // the end, which is why only those cases expect a picture.
    const Case cases[] = {
        {"an edited attribute, compared with the stored stream", 4, true},
        {"an edited attribute, nothing to compare with", 4, false},
        {"new text at the start", 0, true},
        {"unedited", 99, true},
    };
    for (const Case& c : cases) {
        for (const SavePolicy policy : {kUnicode, kNative}) {
            SCOPED_TRACE(std::string(c.what) + (policy == kUnicode ? ", unicode" : ", native"));
            Document d = test::decode_area(stored);
            if (c.edit_at == 0) insert_text(d, 0, "new ");
            if (c.edit_at == 4) {
                d.elements.modify(4).source_bytes.reset();
                insert_element(d, d.elements.size(), graphic_kind(picture));
            }
            const std::optional<ByteView> compared = c.with_stored ? std::optional<ByteView>(stored) : std::nullopt;
            const SaveScan scan = encode_and_scan(d.elements, policy, compared);
            EXPECT_EQ(scan.edited, c.edit_at != 99);
            EXPECT_EQ(scan.pictures.size(), c.edit_at == 4 ? 1u : 0u);
            ASSERT_TRUE(scan.area.has_value());
            // On a match with the stored stream the scan sets this flag and leaves the area empty.
            // A caller must therefore look at the flag first, or it would take the empty area for
            // an empty document.
            if (scan.same_as_stored) {
                EXPECT_TRUE(scan.area->empty());
                EXPECT_EQ(encode_elements(d.elements, policy).value(), stored);
            } else {
                EXPECT_EQ(*scan.area, encode_elements(d.elements, policy).value());
            }
        }
    }
}

TEST(EncodeElements, ImageBoxLayout) {
    // The four bytes of the two sizes all differ, so a swapped byte order or an exchange of width
    // and height would show.
    const OriginalImage picture = new_original_image(std::make_shared<const Bytes>(Bytes{1}), 0x1234, 0x0567);
    const Bytes b = image_box_function(picture, 0x0203);
    ASSERT_EQ(b.size(), 125u);
    Bytes expected(125, 0);
    // The length 121 is 125 - 4 and stands at bytes 2 and 121. The width is stored at 8, 38 and
    // 107 and the height at 10, 40 and 109, the same three pairs from which the decoder takes the
    // largest. Bytes not listed here, apart from the name at 53, must be zero.
    const std::pair<std::size_t, std::uint8_t> set[] = {
        {0, 0xDA},  {2, 121},    {4, 0x03},   {5, 0x02},   {6, 0x02},   {7, 0xB2},  {8, 0x34},  {9, 0x12},
        {10, 0x67}, {11, 0x05},  {38, 0x34},  {39, 0x12},  {40, 0x67},  {41, 0x05}, {44, 100},  {46, 100},
        {52, 0x80}, {107, 0x34}, {108, 0x12}, {109, 0x67}, {110, 0x05}, {121, 121}, {124, 0xDA}};
    for (auto [at, value] : set) expected[at] = value;
    const std::string_view name = "IMAGE.WPG";
    std::copy(name.begin(), name.end(), expected.begin() + 53);
    EXPECT_EQ(b, expected);
}

TEST(EncodeElements, Wp6CodesHaveNoConversion) {
    std::vector<Element> elements = new_elements({char_kind(U'a'), code_kind("X", {0x01})});
    // Origin 1 marks a WP 6.0 code. The bytes it keeps belong to another format, so the rule that
    // kept bytes are copied must not apply, and the encode fails instead.
    elements[1].origin = 1;
    elements[1].source_bytes = SourceBytes{0x01};
    auto r = encode_elements(elements, kUnicode);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "WP 6.0 code at element 1 has no WP 5.1 conversion; source file was not changed");
}

// The native-only policy rewrites what a WPU8 record held and refuses what
// it cannot.
TEST(EncodeElements, NativeOnlyPolicySteps) {
    // Damaged WPU8 records cannot be converted.
    Bytes damaged = write_wpu8(1, "ab").value();
    damaged[damaged.size() - 5] ^= 1;
    Document bad = test::decode_area(concat({ascii("x"), damaged}));
    // The record cannot be read, so there is no text to convert. The Unicode policy needs none: it
    // copies the kept bytes, damage included.
    auto refused = encode_elements(bad.elements, kNative);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "opaque or damaged WPU8 at element 1 cannot be converted to strict WP 5.1");
    EXPECT_EQ(encode_elements(bad.elements, kUnicode).value(), concat({ascii("x"), damaged}));

    // A run from a WPU8 text record is written as WP characters; one
    // without a WP form fails.
    const Document run = test::decode_area(write_wpu8(1, "a\u00E9").value());
    EXPECT_EQ(encode_elements(run.elements, kNative).value(), (Bytes{'a', 0xC0, 0x29, 0x01, 0xC0}));
    const Document euro = test::decode_area(write_wpu8(1, "a\u0E01").value());
    auto no_form = encode_elements(euro.elements, kNative);
    ASSERT_FALSE(no_form);
    // The index counts elements, not records: the letter a is element 0 and has a WP form.
    EXPECT_EQ(no_form.error().index, 1u);

    // An ASCII equation read from a WPU8 record becomes a box; a box read as
    // a box stays as it was.
    const Bytes kept_box = build_equation_function("q", 9).value();
    const Document eqs = test::decode_area(concat({write_wpu8(2, "x+1").value(), kept_box}));
    const Bytes written = encode_elements(eqs.elements, kNative).value();
    // The new box comes before the kept one and still gets 10, one past the kept 9, so the largest
    // number has to be found over the list before writing starts.
    EXPECT_EQ(written, concat({build_equation_function("x+1", 10).value(), kept_box}));

    // A header holding a WPU8 run is written afresh; an unchanged one stays.
    Bytes header = {0xD5, 0x00, 0, 0};
    header.resize(22, 0);
    const Bytes rec = write_wpu8(1, "\u00E9").value();
    header.insert(header.end(), rec.begin(), rec.end());
    const auto len = static_cast<std::uint16_t>(header.size());
    set_u16le(&header[2], len);
    put_u16le(header, len);
    header.push_back(0x00);
    header.push_back(0xD5);
    const Document with_header = test::decode_area(concat({header, ascii("z")}));
    ASSERT_TRUE(std::holds_alternative<element_kind::Subdocument>(with_header.elements[0].kind));
    const Bytes native_header = encode_elements(with_header.elements, kNative).value();
    // 22 bytes up to the nested text, 4 for the character in native form, 4 to close the function
    // and 1 for the z: 31. The length words shrink along with the text, and decoding the result
    // again confirms that they fit.
    EXPECT_EQ(native_header.size(), 22u + 4 + 4 + 1);
    const Document reread = test::decode_area(native_header);
    const auto& sub = std::get<element_kind::Subdocument>(reread.elements[0].kind);
    EXPECT_EQ(elements_plain_text(sub.subdocument->document.elements), "\u00E9");
    EXPECT_EQ(encode_elements(with_header.elements, kUnicode).value(), concat({header, ascii("z")}));
}

}  // namespace
}  // namespace vt
