// Converting between WP 5.1 and WP 6.0: what survives the round trip, and
// what refuses to convert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_decode.hpp"
#include "document/model/edits.hpp"
#include "document/model/format_state_at.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "media/graphic/image_import.hpp"
#include "media/graphic/png_encoder.hpp"
#include "support/test_support.hpp"
#include "wp6_fixture.hpp"

namespace vt {
namespace {

namespace fk = format_kind;
constexpr auto kUnicode = SavePolicy::UnicodeAndOriginals;

struct Opened {
    WpFile file;
    Document document;
};

Opened convert(const Opened& from, SaveTarget target) {
    auto saved = save_as_format(from.document, from.file, target, kUnicode);
    EXPECT_TRUE(saved) << saved.error().message();
    if (!saved) return from;
    WpFile file = parse_wp_file(wp_file_bytes(*saved)).value();
    EXPECT_EQ(file.major_version, target == SaveTarget::Wp60 ? 2 : 0);
    Document document = decode_document(file).value();
    return {std::move(file), std::move(document)};
}

// What an element means, without the bytes it was read from: fonts by name
// and size, pictures by their bytes and display size.
std::string meaning(const Element& e) {
    if (const auto* g = std::get_if<element_kind::Graphic>(&e.kind)) {
        return "picture " + g->image->key() + " " + std::to_string(g->image->display_width()) + "x" +
               std::to_string(g->image->display_height());
    }
    return inline_element_text(e, true);
}

// The format that matters here: margins, spacing, line height,
// justification and font (none is the default Courier 12 point).
std::string format_summary(const FormatState& s) {
    const std::string font = s.font ? s.font->name.value_or("?") + " " + std::to_string(s.font->size) : "Courier 600";
    return std::to_string(s.left_margin) + "/" + std::to_string(s.right_margin) + "/" + std::to_string(s.top_margin) +
           "/" + std::to_string(s.bottom_margin) + " spacing " + std::to_string(s.line_spacing) + " height " +
           std::to_string(s.line_height.value_or(0)) + " " + std::string(justification_name(s.justification)) + " " +
           font;
}

// Each element that is not a formatting code (a tab is one), with the
// format in force there. A WP 6.0 file holds margins and fonts as two
// functions, each read as a code of its own: what counts is the format
// they give.
std::vector<std::string> meanings(const Document& d) {
    std::vector<std::string> out;
    FormatState state = format_state_at(d, 0);
    for (const Element& e : d.elements) {
        const auto* f = std::get_if<element_kind::Format>(&e.kind);
        if (f && !std::holds_alternative<fk::TabAlign>(f->code->kind)) {
            apply_format_code(state, *f->code);
            continue;
        }
        out.push_back(meaning(e) + " @ " + format_summary(state));
    }
    return out;
}

Document wp51_document() {
    Document d;
    insert_text(d, 0, "Caf\u00E9 ");
    insert_element(d, d.elements.size(), element_kind::Attribute{true, 9, 12});
    insert_text(d, d.elements.size(), "bold");
    insert_element(d, d.elements.size(), element_kind::Attribute{false, 9, 12});
    insert_text(d, d.elements.size(), " \U0001F408\n");
    for (const FormatKind& kind :
         {FormatKind(fk::LeftRightMargins{1800, 900}), FormatKind(fk::TopBottomMargins{600, 700}),
          FormatKind(fk::LineSpacing{0x0200}), FormatKind(fk::LineHeight{300}),
          FormatKind(fk::Justification{JustificationValue::Right})}) {
        insert_element(d, d.elements.size(), format_kind_of(format_function_code(kind).value()));
    }
    const Bytes left_tab = {0xC1, 0x02, 0, 0, 0, 0, 0, 0, 0xC1};
    insert_element(d, d.elements.size(), format_kind_of(decode_format_bytes({}, left_tab).value()));
    insert_element(d, d.elements.size(), format_kind_of(font_change_code("Helvetica", 700).value()));
    insert_element(d, d.elements.size(), element_kind::HardSpace{});
    insert_element(d, d.elements.size(), element_kind::HardHyphen{});
    insert_element(d, d.elements.size(), element_kind::SoftHyphen{});
    insert_element(d, d.elements.size(), element_kind::UnmappedChar{7, 0x99});
    insert_element(d, d.elements.size(), break_kind(BreakKind::HardPage));
    insert_element(d, d.elements.size(),
                   graphic_kind(import_image(encode_rgb_png(Bytes(2 * 2 * 3, 77), 2, 2)).value()));
    insert_text(d, d.elements.size(), "end");
    return d;
}

TEST(Wp6Conversion, Wp51ToWp6AndBackKeepsWhatBothHold) {
    // The WP 5.1 document as saved and opened.
    const Opened wp51 = convert({blank_ru51_file(), wp51_document()}, SaveTarget::Wp51);
    const Opened wp6 = convert(wp51, SaveTarget::Wp60);
    const Opened back = convert(wp6, SaveTarget::Wp51);

    const std::vector<std::string> expected = meanings(wp51.document);
    EXPECT_EQ(expected.size(), 24u);
    EXPECT_EQ(meanings(wp6.document), expected);
    EXPECT_EQ(meanings(back.document), expected);
    // The WP 6.0 file's initial font comes back in front as a code.
    EXPECT_EQ(back.document.elements[0].kind, format_kind_of(font_change_code("Courier", 600).value()));
    for (const Element& e : wp6.document.elements) EXPECT_EQ(e.origin, 1);
    for (const Element& e : back.document.elements) EXPECT_EQ(e.origin, 0);

    // The picture keeps its original PNG all the way.
    const auto picture = [](const Document& d) {
        for (const Element& e : d.elements) {
            if (const auto* g = std::get_if<element_kind::Graphic>(&e.kind)) return *g->image->bytes();
        }
        return Bytes{};
    };
    EXPECT_EQ(picture(back.document), picture(wp51.document));
    EXPECT_FALSE(picture(back.document).empty());
}

TEST(Wp6Conversion, AWp6DocumentIsEncodedAfreshForWp51) {
    // Every item of this file means the same in WP 5.1, but its bytes are
    // WP 6.0 bytes: 0x80 a space, 0xCC a hard return.
    const Bytes area = test::concat({test::wp6_prologue(), Bytes{'a', 0x80, 'b', 0xCC, 0x87, 0xF2, 0x0C, 0xF2}});
    const Opened wp6{test::wp6_parsed(test::wp6_default_packets(), area), {}};
    const Opened from{wp6.file, decode_document(wp6.file).value()};
    const Opened wp51 = convert(from, SaveTarget::Wp51);
    const Bytes stream = document_area(wp51.file).value();
    const Bytes expected_tail = {'a', ' ', 'b', 0x0A, 0x0A, 0xC3, 0x0C, 0xC3};
    ASSERT_GE(stream.size(), expected_tail.size());
    EXPECT_TRUE(std::equal(expected_tail.begin(), expected_tail.end(), stream.end() - 8));
    ASSERT_EQ(wp51.document.elements.size(), 7u);
    EXPECT_EQ(wp51.document.elements[0].kind, format_kind_of(font_change_code("Courier", 600).value()));
    EXPECT_EQ(elements_plain_text(wp51.document.elements), "a b\n\n");
}

TEST(Wp6Conversion, RefusalsToWp51) {
    // A kept WP 6.0 code.
    const Bytes with_code = test::concat({Bytes{'a', 0x85}});
    const WpFile code_file = test::wp6_parsed(test::wp6_default_packets(), with_code);
    auto refused = save_as_format(decode_document(code_file).value(), code_file, SaveTarget::Wp51, kUnicode);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(),
              "WP 6.0 code at element 2 has no WP 5.1 conversion; source file was not changed");
    // A prefix packet whose meaning is unknown, before anything is encoded.
    auto packets = test::wp6_default_packets();
    packets.push_back({0x00, 0x31, {1, 2, 3}});
    const WpFile unknown = test::wp6_parsed(packets, test::ascii("a"));
    auto metadata = save_as_format(decode_document(unknown).value(), unknown, SaveTarget::Wp51, kUnicode);
    ASSERT_FALSE(metadata);
    EXPECT_EQ(metadata.error(), SaveError::from_file(WpFileError::unsupported(
                                    "unknown WP 6.0 prefix metadata cannot be safely converted to WP 5.1")));
}

}  // namespace
}  // namespace vt
