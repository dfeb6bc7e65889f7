#include <gtest/gtest.h>

#include <memory>

#include "codec_fixture.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/model/edits.hpp"
#include "document/wp5/decode/bind_graphics.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/native_graphics/native_graphics.hpp"
#include "document/wp5/prefix/prefix_packet.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "document/wp5/subdocument/subdocument_codec.hpp"
#include "media/graphic/image_import.hpp"
#include "media/graphic/png_encoder.hpp"
#include "media/graphic/wpg1/wpg1_writer.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using test::ascii;
using test::labels;

constexpr auto kUnicode = SavePolicy::UnicodeAndOriginals;
constexpr auto kNative = SavePolicy::NativeOnly;

Bytes rgb(std::uint8_t shade) { return Bytes(2 * 2 * 3, shade); }
OriginalImage png_picture(std::uint8_t shade) { return import_image(encode_rgb_png(rgb(shade), 2, 2)).value(); }
OriginalImage wpg1_picture(std::uint8_t shade) {
    return import_image(encode_wpg1(rgb(shade), 2, 2, 100, 100).value()).value();
}

// Saves, checks the bytes read back into the same file, and gives the
// reopened file and document.
struct Reopened {
    WpFile file;
    Document document;
};
Reopened save_and_reopen(const Document& d, const WpFile& f, SavePolicy policy) {
    auto saved = encode_for_save(d, f, policy);
    EXPECT_TRUE(saved.has_value()) << (saved ? "" : saved.error().message());
    if (!saved) return {f, d};
    WpFile reparsed = parse_wp_file(wp_file_bytes(*saved)).value();
    Document back = decode_document(reparsed).value();
    // Saving the reopened document again changes nothing.
    auto again = encode_for_save(back, reparsed, policy);
    EXPECT_TRUE(again.has_value());
    if (again) {
        EXPECT_EQ(wp_file_bytes(*again), reparsed.bytes);
    }
    return {std::move(reparsed), std::move(back)};
}

// A document with a bit of everything, built by edits.
Document generated_document() {
    Document d;
    insert_text(d, 0, "Title line\n");
    insert_element(d, d.elements.size(), element_kind::Attribute{true, 9, 12});
    insert_text(d, d.elements.size(), "bold \u00E9t\u00E9 \u20AC\u4E2D\u6587 ");
    insert_element(d, d.elements.size(), element_kind::Attribute{false, 9, 12});
    insert_element(d, d.elements.size(),
                   format_kind_of(*format_function_code(format_kind::LeftRightMargins{600, 900})));
    insert_element(d, d.elements.size(), format_kind_of(*font_change_code("Courier", 600)));
    insert_equation_element(d, d.elements.size(), "x^2 + 1 over 3");
    insert_equation_element(d, d.elements.size(), "\u03B1 + \u03B2");
    insert_element(d, d.elements.size(), element_kind::HardSpace{});
    insert_element(d, d.elements.size(), element_kind::SoftHyphen{});
    insert_wp_character(d, d.elements.size(), 8, 1);
    Subdocument note;
    note.kind = SubdocumentKind::Footnote;
    note.note_number = 1;
    insert_text(note.document, 0, "A note \u00FC");
    insert_subdocument(d, d.elements.size(), std::move(note));
    insert_text(d, d.elements.size(), "\nEnd.");
    return d;
}

TEST(EncodeForSave, GeneratedDocumentSavesAndReopensTheSame) {
    const Document d = generated_document();
    const Reopened r = save_and_reopen(d, blank_ru51_file(), kUnicode);
    EXPECT_EQ(labels(r.document.elements), labels(d.elements));
    // The new font joined the catalogue, so its name reads back.
    EXPECT_NE(labels(r.document.elements).find("Font: Courier 12pt"), std::string::npos);
    // Strict WP 5.1 refuses the euro sign.
    auto strict = encode_for_save(d, blank_ru51_file(), kNative);
    ASSERT_FALSE(strict);
    EXPECT_EQ(strict.error().kind, SaveErrorKind::UnrepresentableCharacter);
}

TEST(EncodeForSave, EditedCorpusFileSavesAndReopensTheSame) {
    const Bytes bytes = test::read_file(test::data_path("corpus/testWordPerfect_51_52.doc"));
    const WpFile file = parse_wp_file(bytes).value();
    Document d = decode_document(file).value();
    const std::size_t middle = d.elements.size() / 2;
    insert_text(d, middle, "inserted \u00E9\u20AC text");
    insert_element(d, 3, element_kind::Attribute{true, 11, 14});
    insert_element(d, 10, element_kind::Attribute{false, 11, 14});
    remove_element(d, d.elements.size() - 1);
    for (SavePolicy policy : {kUnicode}) {
        const Reopened r = save_and_reopen(d, file, policy);
        EXPECT_EQ(labels(r.document.elements), labels(d.elements));
        EXPECT_EQ(r.document.initial_codes, d.initial_codes);
        // Only the document area changed.
        EXPECT_EQ(Bytes(r.file.bytes.begin(), r.file.bytes.begin() + file.document_offset),
                  Bytes(bytes.begin(), bytes.begin() + file.document_offset));
    }
}

// The document decoded from a file holds the file's own buffer; saving it
// unchanged hands that buffer back untouched, while a list whose kept bytes
// were rearranged (no element lost its bytes) is written as it now stands.
TEST(EncodeForSave, UnchangedDocumentIsWrittenFromTheFileItself) {
    const Bytes bytes = test::read_file(test::data_path("corpus/testWordPerfect_51_52.doc"));
    const WpFile file = parse_wp_file(bytes).value();
    const Document read = decode_document(file).value();
    EXPECT_FALSE(file.bytes.sole_holder()) << "the document shares the file's buffer";
    const std::size_t n = read.elements.size();
    ASSERT_GT(n, 40u);
    struct Case {
        const char* name;
        std::size_t from, to, at;  // [from, to) moved to `at` of what is left
        bool unchanged;
    };
    const Case cases[] = {
        {"as read", 0, 0, 0, true},
        {"moved back where it was", 10, 20, 10, true},
        {"first elements moved to the end", 0, 5, n - 5, false},
        {"last elements moved to the start", n - 5, n, 0, false},
        {"middle stretch moved", n / 2, n / 2 + 10, 3, false},
    };
    for (const Case& c : cases) {
        Document d = read;
        ElementStore moved = d.elements.slice(c.from, c.to);
        d.elements.erase(c.from, c.to);
        d.elements.insert(c.at, moved);
        auto saved = encode_for_save(d, file, kUnicode);
        ASSERT_TRUE(saved) << c.name;
        EXPECT_EQ(!saved->replacement, c.unchanged) << c.name;
        if (c.unchanged) {
            EXPECT_EQ(saved->bytes.data(), file.bytes.data()) << c.name << ": no copy";
            EXPECT_EQ(wp_file_bytes(*saved), bytes) << c.name;
        }
        // Either way the file reads back as the document.
        const WpFile back = parse_wp_file(wp_file_bytes(*saved)).value();
        EXPECT_EQ(labels(decode_document(back).value().elements), labels(d.elements)) << c.name;
        auto stretches = wp_file_stretches(*saved);
        ASSERT_TRUE(stretches) << c.name;
        Bytes joined;
        for (ByteView part : *stretches) joined.insert(joined.end(), part.begin(), part.end());
        EXPECT_EQ(joined, wp_file_bytes(*saved)) << c.name;
    }
}

TEST(EncodeForSave, InitialCodesAreNeverWritten) {
    // A file with an initial-codes packet holding a margin code.
    const FormatCode margins = *format_function_code(format_kind::LeftRightMargins{300, 400});
    const PrefixPacket packets[] = {{kInitialCodesPacket, margins.raw}};
    const WpFile file = rewrite_prefix(blank_ru51_file(), packets, {}).value();
    Document d = decode_document(file).value();
    ASSERT_EQ(d.initial_codes.size(), 1u);
    d.initial_codes.clear();
    insert_text(d, 0, "x");
    const Bytes saved = wp_file_bytes(encode_for_save(d, file, kUnicode).value());
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + file.document_offset),
              Bytes(file.bytes.begin(), file.bytes.begin() + file.document_offset));
    EXPECT_EQ(decode_document(parse_wp_file(saved).value()).value().initial_codes.size(), 1u);
}

TEST(EncodeForSave, PicturesGoToNativeAndOriginalPackets) {
    Document d;
    insert_text(d, 0, "pic:");
    insert_element(d, 4, graphic_kind(wpg1_picture(10)));
    insert_element(d, 5, graphic_kind(png_picture(200)));
    const WpFile saved = encode_for_save(d, blank_ru51_file(), kUnicode).value();
    const auto natives = read_native_graphics(saved).value();
    ASSERT_EQ(natives.size(), 2u);

    const WpFile reparsed = parse_wp_file(wp_file_bytes(saved)).value();
    const Document back = decode_document(reparsed).value();
    const auto pictures = document_pictures(back.elements);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].key(), wpg1_picture(10).key());
    EXPECT_EQ(pictures[1].key(), png_picture(200).key());  // the PNG original came back
    EXPECT_EQ(pictures[1].display_width(), png_picture(200).display_width());

    // Unchanged: the prefix is not rewritten, the bytes stay.
    const WpFile again = encode_for_save(back, reparsed, kUnicode).value();
    EXPECT_EQ(wp_file_bytes(again), reparsed.bytes);

    // Strict WP 5.1 drops the original-image packet and keeps the natives.
    const WpFile strict = encode_for_save(back, reparsed, kNative).value();
    const WpFile strict_file = parse_wp_file(wp_file_bytes(strict)).value();
    for (const auto& e : strict_file.index.entries) {
        EXPECT_NE(e.packet_type, kOriginalImagePacket);
    }
    EXPECT_EQ(read_native_graphics(strict).value().size(), 2u);

    // Removing a picture rewrites the natives.
    Document fewer = back;
    remove_element(fewer, 4);
    const WpFile one = encode_for_save(fewer, reparsed, kUnicode).value();
    const Document one_back = decode_document(parse_wp_file(wp_file_bytes(one)).value()).value();
    const auto left = document_pictures(one_back.elements);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].key(), png_picture(200).key());
}

TEST(EncodeForSave, ResolveGraphicsGivesBackOriginals) {
    Document d;
    insert_element(d, 0, graphic_kind(png_picture(99)));
    const WpFile saved = encode_for_save(d, blank_ru51_file(), kNative).value();
    Document back = decode_document(saved).value();
    auto pictures = document_pictures(back.elements);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NE(pictures[0].key(), png_picture(99).key());  // no original-image packet
    const auto before = document_pictures(d.elements);
    resolve_graphics(back.elements, before, false);
    EXPECT_EQ(document_pictures(back.elements)[0].key(), png_picture(99).key());
}

// An original-image packet this program cannot read is kept as long as the
// pictures stay; changing them is refused.
TEST(EncodeForSave, UnreadableOriginalPacketIsKept) {
    const PrefixPacket packets[] = {{kOriginalImagePacket, ascii("VTOB?garbage")}};
    const WpFile file = rewrite_prefix(blank_ru51_file(), packets, {}).value();
    const Document d = decode_document(file).value();
    Document edited = d;
    insert_text(edited, 0, "text");
    const Bytes saved = wp_file_bytes(encode_for_save(edited, file, kUnicode).value());
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + file.document_offset), Bytes(file.bytes.begin(), file.bytes.end()));
    insert_element(edited, 0, graphic_kind(png_picture(1)));
    auto refused = encode_for_save(edited, file, kUnicode);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "unsupported original-image packet; cannot safely change image resources");
}

// The saved file of a document with these pictures, each in a box after a
// line of text.
WpFile file_with_pictures(const std::vector<OriginalImage>& pictures) {
    Document d;
    insert_text(d, 0, "pictures\n");
    for (const OriginalImage& picture : pictures) insert_element(d, d.elements.size(), graphic_kind(picture));
    return parse_wp_file(wp_file_bytes(encode_for_save(d, blank_ru51_file(), kUnicode).value())).value();
}

// The file with only the first `boxes` picture boxes left in its text; its
// packets still hold every picture.
WpFile keep_boxes(const WpFile& file, std::size_t boxes) {
    Document d = decode_document(file).value();
    std::size_t seen = 0;
    std::vector<Element> kept;
    for (const Element& e : d.elements) {
        if (!std::holds_alternative<element_kind::Graphic>(e.kind) || ++seen <= boxes) kept.push_back(e);
    }
    d.elements = std::move(kept);
    WpFile out = file;
    EXPECT_TRUE(set_document_area(out, encode_elements(d.elements, kUnicode).value()));
    return parse_wp_file(wp_file_bytes(out)).value();
}

// The file with one byte of its original-image packet changed.
WpFile with_packet_byte(const WpFile& file, std::size_t at, std::uint8_t value) {
    Bytes bytes(file.bytes.begin(), file.bytes.end());
    for (const PrefixIndexEntry& entry : file.index.entries) {
        if (entry.packet_type == kOriginalImagePacket) bytes.at(entry.offset + at) = value;
    }
    return parse_wp_file(std::move(bytes)).value();
}

// Files whose packets hold more than their boxes show, or what this program
// cannot read: an unchanged document saves them back byte for byte, an
// edit of the text keeps every packet, and a change of pictures either
// keeps them too or is refused; never is a packet dropped.
TEST(EncodeForSave, PacketsBeyondTheBoxesAreNeverDropped) {
    const WpFile png_box = file_with_pictures({png_picture(40)});
    const WpFile wpg_and_png = file_with_pictures({wpg1_picture(20), png_picture(60)});
    struct Case {
        const char* title;
        WpFile file;
        std::optional<std::string> picture_change_error;  // none: adding a picture saves
    };
    const Case cases[] = {
        {"a PNG original of a picture no box shows", keep_boxes(png_box, 0),
         "cannot update prefix resources: unresolved native graphic references; cannot safely change figures"},
        {"a WPG 1 picture shown, a PNG one not", keep_boxes(wpg_and_png, 1),
         "cannot update prefix resources: unresolved native graphic references; cannot safely change figures"},
        // Version 2 of the packet: not understood.
        {"a packet this program cannot read, its picture not shown", keep_boxes(with_packet_byte(png_box, 4, 2), 0),
         "unsupported original-image packet; cannot safely change image resources"},
        // The entry's native fingerprint no longer matches: a stale entry.
        {"an entry whose native picture changed", with_packet_byte(png_box, 12 + 8, 0xEE), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Document d = decode_document(c.file).value();
        auto unchanged = encode_for_save(d, c.file, kUnicode);
        ASSERT_TRUE(unchanged) << unchanged.error().message();
        EXPECT_TRUE(wp_file_bytes(*unchanged) == c.file.bytes) << "the unchanged save differs";

        Document typed = d;
        insert_text(typed, 0, "more ");
        auto text_edit = encode_for_save(typed, c.file, kUnicode);
        ASSERT_TRUE(text_edit) << text_edit.error().message();
        const Bytes edited = wp_file_bytes(*text_edit);
        EXPECT_TRUE(edited.size() >= c.file.document_offset &&
                    std::equal(c.file.bytes.begin(), c.file.bytes.begin() + c.file.document_offset, edited.begin()))
            << "the prefix changed";

        Document pictured = d;
        insert_element(pictured, 0, graphic_kind(png_picture(90)));
        auto added = encode_for_save(pictured, c.file, kUnicode);
        if (c.picture_change_error) {
            ASSERT_FALSE(added);
            EXPECT_EQ(added.error().message(), *c.picture_change_error);
        } else {
            ASSERT_TRUE(added) << added.error().message();
            const Document back = decode_document(*added).value();
            EXPECT_EQ(document_pictures(back.elements).size(), document_pictures(pictured.elements).size());
        }
    }
}

// A native picture this program cannot decode (a WPG of an unknown version,
// bytes without the WPG signature) still shows in its box and is written
// back as it was read; no original-image packet is added for it.
TEST(EncodeForSave, UndecodableNativePictureSavesBackAsRead) {
    const WpFile shown = file_with_pictures({wpg1_picture(20)});
    for (const auto& [at, value] : {std::pair<std::size_t, std::uint8_t>{10, 0x5C}, {0, 0x00}}) {
        SCOPED_TRACE(at);
        Bytes bytes(shown.bytes.begin(), shown.bytes.end());
        for (const PrefixIndexEntry& entry : shown.index.entries) {
            if (entry.packet_type == kNativeGraphicsPacket) bytes.at(entry.offset + 2 + 4 + at) = value;
        }
        const WpFile file = parse_wp_file(std::move(bytes)).value();
        const Document d = decode_document(file).value();
        ASSERT_EQ(document_pictures(d.elements).size(), 1u);
        auto saved = encode_for_save(d, file, kUnicode);
        ASSERT_TRUE(saved) << saved.error().message();
        EXPECT_TRUE(wp_file_bytes(*saved) == file.bytes);
    }
}

TEST(EncodeForSave, DamagedGraphicsPacketRefusesNewPictures) {
    // A native graphics packet claiming 5 pictures that are not there.
    const PrefixPacket packets[] = {{kNativeGraphicsPacket, Bytes{5, 0}}};
    const WpFile file = rewrite_prefix(blank_ru51_file(), packets, {}).value();
    ASSERT_FALSE(read_native_graphics(file).has_value());
    Document d = decode_document(file).value();
    insert_text(d, 0, "ok");
    const WpFile plain = encode_for_save(d, file, kUnicode).value();
    EXPECT_EQ(decode_document(plain).value().elements.size(), 2u);
    insert_element(d, 0, graphic_kind(wpg1_picture(5)));
    auto refused = encode_for_save(d, file, kUnicode);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(),
              "cannot update prefix resources: damaged graphic prefix; cannot safely add figures");
}

// A document offset inside the 16-byte header: the first document bytes are
// header bytes too. An unchanged save round-trips; a save that would change
// a header byte is refused.
TEST(EncodeForSave, DocumentOffsetInsideHeaderProtectsHeader) {
    Bytes bytes(blank_ru51_bytes().begin(), blank_ru51_bytes().begin() + 16);
    set_u32le(&bytes[4], 12);
    const Bytes text = ascii("Hi\n");
    bytes.insert(bytes.end(), text.begin(), text.end());
    const WpFile file = parse_wp_file(bytes).value();
    const Document d = decode_document(file).value();
    for (SavePolicy policy : {kUnicode, kNative}) {
        EXPECT_EQ(wp_file_bytes(encode_for_save(d, file, policy).value()), bytes);
    }
    Document appended = d;
    insert_text(appended, appended.elements.size(), "more");
    auto ok = encode_for_save(appended, file, kUnicode);
    ASSERT_TRUE(ok);
    const Bytes ok_bytes = wp_file_bytes(*ok);
    EXPECT_EQ(Bytes(ok_bytes.begin(), ok_bytes.begin() + 16), Bytes(bytes.begin(), bytes.begin() + 16));

    Document prepended = d;
    insert_text(prepended, 0, "X");
    auto refused = encode_for_save(prepended, file, kUnicode);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, SaveErrorKind::Conversion);
    EXPECT_NE(refused.error().message().find("document offset 12 lies inside the 16-byte file header"),
              std::string::npos);
    Document emptied;
    EXPECT_FALSE(encode_for_save(emptied, file, kUnicode).has_value());
}

TEST(EncodeForSave, ConvertsToWp6OnlyFromKnownPrefixPackets) {
    const Document d;
    // The blank file's packets (6 and 8) convert.
    auto to6 = save_as_format(d, blank_ru51_file(), SaveTarget::Wp60, kUnicode);
    ASSERT_TRUE(to6) << to6.error().message();
    EXPECT_EQ(to6->major_version, 2);

    const PrefixPacket packets[] = {{kInitialCodesPacket, Bytes{}}};
    const WpFile with_initial = rewrite_prefix(blank_ru51_file(), packets, {}).value();
    auto unknown = save_as_format(d, with_initial, SaveTarget::Wp60, kUnicode);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message(), "unknown WP 5 prefix metadata cannot be safely converted to WP 6.0");

    // A WP 6.x header over a WP 5 prefix has no readable WP 6.0 index.
    WpFile wp6 = blank_ru51_file();
    wp6.major_version = 2;
    for (SaveTarget target : {SaveTarget::Wp51, SaveTarget::Wp60}) {
        auto r = save_as_format(d, wp6, target, kUnicode);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(), "invalid WP 6.0 prefix index");
    }
}

TEST(SaveErrorTexts, EachVariant) {
    EXPECT_EQ(SaveError::from_file(WpFileError::encrypted()).message(),
              "encrypted WP files are preserved by the raw reader but cannot be edited");
    EXPECT_EQ(SaveError::graphic("bad").message(), "Image: bad");
    EXPECT_EQ(SaveError::conversion("as is").message(), "as is");
    EXPECT_EQ(SaveError::unicode_extension(4, Wpu8Error::run_too_long(70000, 65511))
                  .message()
                  .rfind("Unicode run at element 4: ", 0),
              0u);
    EXPECT_EQ(SaveError::unrepresentable_character(2, U'\'').message(),
              "character '\\'' at element 2 has no strict WP 5.1 mapping");
    EXPECT_EQ(SaveError::equation_error(1, EquationBoxErrorKind::SourceTooLong).source_message(),
              "equation source exceeds the WP 5.1 function size limit");
    EXPECT_FALSE(SaveError::structure_too_long().source_message());
}

}  // namespace
}  // namespace vt
