/*
 * Pins down the strings that elements turn into: the Reveal Codes label, the text shown in the
 * text area and the plain text of a whole list. Small builders make one element of each sort, and
 * a table pairs it with its expected label and text. One loop then checks the label, the plain
 * form and the bracketed form of each row. Codes kept from a file get their label from the
 * tokenizer's result, so those rows also check the wording for damaged codes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/model/document.hpp"
#include "document/model/edits.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"
#include "media/graphic/originals/original_image.hpp"

namespace vt {
namespace {

namespace f = format_kind;

Element format_element(FormatKind kind) { return Element(format_kind_of(FormatCode{{}, std::move(kind)})); }

// The text goes into the subdocument's own document, from which the label takes it. The number
// shows only in the text of footnotes and endnotes, as in [3] and [12]; headers and footers pass
// 0.
Element subdocument_element(SubdocumentKind kind, std::uint16_t note_number, std::string_view text) {
    Subdocument s;
    s.kind = kind;
    s.note_number = note_number;
    insert_text(s.document, 0, text);
    return Element(subdocument_kind(std::move(s)));
}

Element graphic_element() {
    // The three bytes are no real picture. That is enough here, as neither the label nor the text
    // depends on the content or the size.
    return Element(graphic_kind(new_original_image(std::make_shared<const Bytes>(Bytes{1, 2, 3}), 1200, 600)));
}

// A WP code kept as it is, labelled the way decoding labels it.
Element kept_code(Bytes bytes) {
    const auto tokens = tokenize_codes(bytes);
    // Damaged input must come out as one token too: 0xC3 0x0C 0xC4 is a single bad code, not
    // three. The label is taken from the first token alone, so a second one would go unnoticed
    // without this check.
    EXPECT_EQ(tokens.size(), 1u);
    return Element(code_kind(code_label(tokens.at(0)), bytes), SourceBytes(bytes));
}

// Builds tabs and alignments alike. The type picks the wording, and in the rows below only type 0
// puts a tab into the text. The position wins over the automatic flag: 1200 with the flag set
// reads as 1", and only 0 reads as Auto.
f::TabAlign tab(std::uint8_t type, bool right, bool margins, bool automatic, std::uint16_t position) {
    f::TabAlign t;
    t.align_type = type;
    t.right = right;
    t.margins = margins;
    t.auto_ = automatic;
    t.position = position;
    return t;
}

// Every label template, for elements, formatting codes and kept WP codes.
TEST(RevealCodes, EveryLabelAndTextForm) {
    // 60 scalars, two bytes each, with a line feed at the third place.
    std::string long_note = "ab\n";
    // Three scalars and 57 more make 60, but 117 bytes, so a limit counted in bytes gives a
    // different result from one counted in scalars.
    for (int i = 0; i < 57; ++i) long_note += "\xC3\xA9";
    // The label keeps the first 50 scalars: "ab", the line feed and 47 letters. Cutting at 50
    // bytes would split a letter in half, since 47 bytes would remain for letters of two bytes
    // each.
    const std::string note_label = "ab\n" + [] {
        std::string s;
        for (int i = 0; i < 47; ++i) s += "\xC3\xA9";
        return s;
    }();

    f::Font named;
    named.name = "Courier 10cpi";
    // Sizes are in fiftieths of a point: 625 reads as 12.5pt and the 600 below as 12pt.
    named.size = 625;
    // Has no name, so the label falls back to Unknown Font.
    f::Font unnamed;
    unnamed.size = 600;
    f::PaperSize letter;
    letter.name = "Letter";
    // Lengths are in 1200ths of an inch: 10200 gives 8.5" and 13200 gives 11".
    letter.width = 10200;
    letter.height = 13200;
    // Without a name the label says Custom, followed by 6000 / 1200 = 5" and 1800 / 1200 = 1.5".
    f::PaperSize custom;
    custom.width = 6000;
    custom.height = 1800;
    // An offset of 0 is left out of the label, while the 600 of the next one adds 0.5" high.
    f::PageNumberPosition bottom{PageNumberPlace::BottomCenter, 0};
    f::PageNumberPosition top_high{PageNumberPlace::TopRight, 600};
    // Byte 12 names no known place; the label must say Unknown and not fail.
    f::PageNumberPosition odd_place{PageNumberPlace::from_byte(12), 0};
    f::Indent left_indent;
    left_indent.position = 1800;
    f::Indent both_indent;
    // This flag alone changes the wording from Indent to L/R Indent; the text is a tab either way.
    both_indent.both_sides = true;
    both_indent.position = 2400;
    f::TabSet tabs;
    // Only the number of stops reaches the label, so default ones will do.
    tabs.stops = {TabStop{}, TabStop{}, TabStop{}};
    // The flag chooses between Newspaper and Parallel, and the number of edges gives the column
    // count.
    f::ColumnDefinition newspaper{false, {ColumnEdges{}, ColumnEdges{}}};
    f::ColumnDefinition parallel{true, {ColumnEdges{}, ColumnEdges{}, ColumnEdges{}}};

    struct Case {
        Element element;
        // Some numbers change on the way to the label. A line spacing of 384 is divided by 256 and
        // reads 1.5; a line height of 100 is 100 / 1200, rounded to 0.083"; table column 2 counts
        // from zero and reads Cell 3; the subcode 0x0B of a kept code is written in decimal, as in
        // Table:11.
        std::string label;  // Reveal Codes, without brackets
        // Empty for codes that leave no trace in the text area.
        std::string text;   // text area
    };
    const Case cases[] = {
        {subdocument_element(SubdocumentKind::HeaderA, 0, "Top"), "Header A: Top", ""},
        {subdocument_element(SubdocumentKind::HeaderB, 0, ""), "Header B: ", ""},
        {subdocument_element(SubdocumentKind::FooterA, 0, "f"), "Footer A: f", ""},
        {subdocument_element(SubdocumentKind::FooterB, 0, "g"), "Footer B: g", ""},
        {subdocument_element(SubdocumentKind::Footnote, 3, long_note), "Footnote: " + note_label, "[3]"},
        {subdocument_element(SubdocumentKind::Endnote, 12, "e"), "Endnote: e", "[12]"},
        {Element(char_kind(U'\u00E9')), "\xC3\xA9", "\xC3\xA9"},
        {Element(break_kind(BreakKind::HardReturn)), "HRt", "\n"},
        {Element(break_kind(BreakKind::SoftReturn)), "SRt", "\n"},
        {Element(break_kind(BreakKind::HardPage)), "HPg", "\n"},
        {Element(break_kind(BreakKind::SoftPage)), "SPg", "\n"},
        {Element(element_kind::HardSpace{}), "HSpace", " "},
        {Element(element_kind::HardHyphen{}), "Hard Hyphen", "\u2010"},
        {Element(element_kind::SoftHyphen{}), "S Hyphen", ""},
        {Element(element_kind::Attribute{true, 9, 12}), "Bold On", ""},
        {Element(element_kind::Attribute{false, 0, 0}), "Extra Large Off", ""},
        {Element(element_kind::Attribute{true, 8, 11}), "Double Underline On", ""},
        {Element(element_kind::Attribute{false, 15, 15}), "Small Caps Off", ""},
        {Element(element_kind::Attribute{false, 16, 40}), "Attribute Off", ""},
        {Element(equation_kind(std::string("x over y"))), "Equation: x over y", "\u25CA"},
        {graphic_element(), "Figure: embedded WPG image", "[Image]"},
        {Element(element_kind::UnmappedChar{12, 3}), "Char 3/12", "\uFFFD"},
        {Element(code_kind("Fn 8D", {0x8D})), "Fn 8D", ""},
        {kept_code({0x09}), "Ctrl", ""},
        {kept_code({0x8C}), "HRt-SPg", ""},
        {kept_code({0x90}), "DSRt", ""},
        {kept_code({0x91}), "DSPg", ""},
        {kept_code({0x93}), "Invisible Return", ""},
        {kept_code({0x99}), "Dormant HRt", ""},
        {kept_code({0x8D}), "Fn 8D", ""},
        {kept_code({0xBF}), "Fn BF", ""},
        {kept_code({0xC7, 1, 2, 3, 4, 5, 0xC7}), "Fixed C7", ""},
        {kept_code({0xDA, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0xDA}), "Box:0", ""},
        {kept_code({0xD5, 0x03, 0x04, 0x00, 0x04, 0x00, 0x03, 0xD5}), "Header/Footer:3", ""},
        {kept_code({0xDD, 0x0B, 0x04, 0x00, 0x04, 0x00, 0x0B, 0xDD}), "Table:11", ""},
        {kept_code({0xE1, 0x01, 0x04, 0x00, 0x04, 0x00, 0x01, 0xE1}), "Tag:1", ""},
        {kept_code({0xE0, 0x01, 0x04, 0x00, 0x04, 0x00, 0x01, 0xE0}), "Variable:1", ""},
        {kept_code({0xFE, 0x02, 0x04, 0x00, 0x04, 0x00, 0x02, 0xFE}), "Unknown:2", ""},
        {kept_code({0xFF}), "Bad FF: forbidden standalone byte", ""},
        {kept_code({0xC1, 0, 0, 0, 0}), "Bad C1: truncated (5/9 bytes)", ""},
        {kept_code({0xC3, 0x0C, 0xC4}), "Bad C3: closing gate mismatch", ""},
        {kept_code({0xD0, 0x01, 0x02, 0x00}), "Bad D0: invalid variable length 2", ""},
        {format_element(newspaper), "Columns: 2 Newspaper", ""},
        {format_element(parallel), "Columns: 3 Parallel", ""},
        {format_element(f::Columns{true}), "Columns On", ""},
        {format_element(f::WidowOrphan{false}), "Widow/Orphan Off", ""},
        {format_element(f::TableDefinition{{100, 200, 300, 400}}), "Table: 4 columns", ""},
        {format_element(f::TableRow{}), "Row", "\n"},
        {format_element(f::TableCell{2, 1, 4}), "Cell 3 Span 1\u00D74", "\t"},
        {format_element(f::TableOff{}), "Table Off", "\n"},
        {format_element(f::EndIndent{}), "End Indent", ""},
        {format_element(f::LineHeight{100}), "Ln Height: 0.083\"", ""},
        {format_element(f::LeftRightMargins{1200, 1800}), "L/R Mar: 1\"/1.5\"", ""},
        {format_element(f::LineSpacing{384}), "Ln Spacing: 1.5", ""},
        {format_element(f::LineSpacing{256}), "Ln Spacing: 1", ""},
        {format_element(tabs), "Tab Set: 3 stops", ""},
        {format_element(f::TopBottomMargins{600, 2400}), "T/B Mar: 0.5\"/2\"", ""},
        {format_element(f::Justification{JustificationValue::Full}), "Just: Full", ""},
        {format_element(f::Justification{JustificationValue::from_byte(7)}), "Just: Unknown", ""},
        {format_element(letter), "Paper Sz: Letter 8.5\"x11\"", ""},
        {format_element(custom), "Paper Sz: Custom 5\"x1.5\"", ""},
        {format_element(bottom), "Page Num Pos: Bottom Center", ""},
        {format_element(top_high), "Page Num Pos: Top Right 0.5\" high", ""},
        {format_element(odd_place), "Page Num Pos: Unknown", ""},
        {format_element(named), "Font: Courier 10cpi 12.5pt", ""},
        {format_element(unnamed), "Font: Unknown Font 12pt", ""},
        {format_element(f::UnderlineMode{true, false}), "Underline Mode: spaces On tabs Off", ""},
        {format_element(tab(0, false, false, true, 0)), "Tab: Auto", "\t"},
        {format_element(tab(0, false, false, true, 1200)), "Tab: 1\"", "\t"},
        {format_element(tab(0, true, false, false, 600)), "Rgt Tab: 0.5\"", "\t"},
        {format_element(tab(1, false, false, false, 2400)), "Align: 2\"", ""},
        {format_element(tab(1, true, false, false, 2400)), "Rgt Align: 2\"", ""},
        {format_element(tab(2, false, false, false, 300)), "Left Mar Rel: 0.25\"", ""},
        {format_element(tab(3, false, true, false, 5100)), "Center Margins: 4.25\"", ""},
        {format_element(tab(3, false, false, true, 0)), "Center: Auto", ""},
        {format_element(left_indent), "Indent: 1.5\"", "\t"},
        {format_element(both_indent), "L/R Indent: 2\"", "\t"},
        {format_element(f::EndAlign{true}), "Hard End Align", ""},
        {format_element(f::EndAlign{false}), "Soft End Align", ""},
        {format_element(f::RightJustification{true}), "Right Just: On", ""},
        {format_element(f::Leading{-20, 30}), "Leading: SRt -20 HRt 30", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reveal_code_label(c.element), c.label);
        EXPECT_EQ(inline_element_text(c.element, false), c.text) << c.label;
        // An ordinary character stands for itself in the bracketed form too. A hard space or an
        // unmapped character is another kind of element, so it becomes [HSpace] or [Char 3/12].
        const bool is_char = std::holds_alternative<element_kind::Char>(c.element.kind);
        EXPECT_EQ(inline_element_text(c.element, true), is_char ? c.label : "[" + c.label + "]");
    }
}

TEST(RevealCodes, PlainText) {
    std::vector<Element> elements;
    elements.emplace_back(break_kind(BreakKind::HardReturn));
    elements.emplace_back(char_kind(U'a'));
    elements.push_back(graphic_element());
    // Joins the text forms, not the labels: the return gives a line feed rather than HRt, and the
    // brackets of [Image] belong to the picture's own text.
    EXPECT_EQ(elements_plain_text(elements), "\na[Image]");
}

}  // namespace
}  // namespace vt
