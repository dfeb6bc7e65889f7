/*
 * Turns elements and codes into two kinds of text: labels for Reveal Codes and the plain form of
 * the text area. reveal_code_label visits the kind of an element and passes Format elements on to
 * format_code_label, while a kept Code brings its label with it. inline_element_text puts that
 * label in brackets or, unbracketed, picks the plain form itself. A subdocument's label runs the
 * nested elements through elements_plain_text, which asks for unbracketed forms and so does not
 * come back to the labels.
 */
#include "document/model/reveal_labels.hpp"

#include <fmt/format.h>

#include <type_traits>

#include "base/format_trimmed.hpp"
#include "base/utf8.hpp"
#include "document/model/text_attribute.hpp"
#include "document/wp6/wp6_line_end.hpp"

namespace vt {
namespace {

// Joins the call operators of several lambdas into one visitor. No visitor built from it here has
// a catch-all, so std::visit does not compile when a kind is added without a lambda that accepts
// it.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} take its template arguments from the lambdas in the braces, whose types
// cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::string_view on_off(bool on) { return on ? "On" : "Off"; }

// The divisor is a double so that the fraction survives: 1800 becomes 1.5 and shows as 1.5".
std::string inches(std::uint16_t value) { return format_trimmed(value / 1200.0, 3) + "\""; }

// Cuts by scalars, not bytes, so that no multi-byte character is split: with a count of 1, a text
// that starts with a two-byte letter keeps both bytes. A shorter text comes back whole.
std::string first_scalars(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        const auto decoded = decode_utf8_at(text, at);
        // A byte that does not decode counts as one scalar and is stepped over alone, so the loop
        // moves on even in malformed text.
        at += decoded ? decoded->length : 1;
    }
    return text.substr(0, at);
}

std::string_view page_number_place_name(PageNumberPlace place) {
    switch (place.kind()) {
        case PageNumberPlace::None: return "None";
        case PageNumberPlace::TopLeft: return "Top Left";
        case PageNumberPlace::TopCenter: return "Top Center";
        case PageNumberPlace::TopRight: return "Top Right";
        case PageNumberPlace::AlternatingTop: return "Alternating Top";
        case PageNumberPlace::BottomLeft: return "Bottom Left";
        case PageNumberPlace::BottomCenter: return "Bottom Center";
        case PageNumberPlace::BottomRight: return "Bottom Right";
        case PageNumberPlace::AlternatingBottom: return "Alternating Bottom";
        case PageNumberPlace::Unknown: break;
    }
    // Reached for Unknown and for a value outside the enumerators. With no default in the switch,
    // a compiler can warn when a new place has no name.
    return "Unknown";
}

// The right flag changes the name for types 0 and 1 only, and the margins flag only for types
// above 2.
std::string_view tab_align_name(const format_kind::TabAlign& tab) {
    switch (tab.align_type) {
        case 0: return tab.right ? "Rgt Tab" : "Tab";
        case 1: return tab.right ? "Rgt Align" : "Align";
        case 2: return "Left Mar Rel";
        default: return tab.margins ? "Center Margins" : "Center";
    }
}

std::string_view variable_group_name(std::uint8_t code) {
    switch (code) {
        case 0xD0: return "Page";
        case 0xD1: return "Font";
        case 0xD2: return "Definition";
        case 0xD3: return "Set";
        case 0xD4: return "Format";
        case 0xD5: return "Header/Footer";
        case 0xD6: return "Note";
        case 0xD7: return "Generate";
        case 0xD8: return "Display";
        case 0xD9: return "Misc";
        case 0xDA: return "Box";
        case 0xDB: return "Style";
        case 0xDC:
        case 0xDD: return "Table";
        case 0xDE: return "Merge";
        case 0xDF: return "Equation";
        case 0xE1: return "Tag";
        case 0xFE: return "Unknown";
        // Codes without a group name of their own, 0xE0 among them, still get a readable label.
        default: return "Variable";
    }
}

}  // namespace

// The tag decides which fields are read: code alone, code with subcode, or the error. A
// VariableLength token with code 0xD1 and subcode 1 gives "Font:1".
std::string code_label(const CodeToken& token) {
    const CodeTokenKind& kind = token.kind;
    switch (kind.tag) {
        case CodeTokenKindTag::Control: return "Ctrl";
        case CodeTokenKindTag::Character: return utf8_of(kind.code);
        case CodeTokenKindTag::SingleByte:
            switch (kind.code) {
                case 0x8C: return "HRt-SPg";
                case 0x90: return "DSRt";
                case 0x91: return "DSPg";
                case 0x93: return "Invisible Return";
                case 0x99: return "Dormant HRt";
                // Two upper-case hex digits, padded with a zero: 0x95 shows as "Fn 95".
                default: return fmt::format("Fn {:02X}", kind.code);
            }
        case CodeTokenKindTag::FixedLength: return fmt::format("Fixed {:02X}", kind.code);
        case CodeTokenKindTag::VariableLength:
            return fmt::format("{}:{}", variable_group_name(kind.code), kind.subcode);
        // The byte comes from the token here, not from kind.code as in the other cases, and the
        // reason from the error.
        case CodeTokenKindTag::Malformed: return fmt::format("Bad {:02X}: {}", token.lead_byte, kind.error.message());
    }
    return "Code";
}

std::string format_code_label(const FormatCode& code) {
    namespace k = format_kind;
    // std::visit needs one return type from all the lambdas, which is why fixed texts are wrapped
    // in std::string instead of being returned as literals.
    return std::visit(
        Overloaded{
            [](const k::ColumnDefinition& v) {
                return fmt::format("Columns: {} {}", v.columns.size(), v.parallel ? "Parallel" : "Newspaper");
            },
            [](const k::Columns& v) { return fmt::format("Columns {}", on_off(v.on)); },
            [](const k::WidowOrphan& v) { return fmt::format("Widow/Orphan {}", on_off(v.on)); },
            [](const k::TableDefinition& v) { return fmt::format("Table: {} columns", v.column_widths.size()); },
            [](const k::TableRow&) { return std::string("Row"); },
            [](const k::TableCell& v) {
                // Columns are stored from 0 but shown from 1: column 0 spanning two columns and
                // one row reads "Cell 1 Span 2×1".
                return fmt::format("Cell {} Span {}\u00D7{}", v.column + 1, v.column_span, v.row_span);
            },
            [](const k::TableOff&) { return std::string("Table Off"); },
            [](const k::EndIndent&) { return std::string("End Indent"); },
            [](const k::LineHeight& v) { return fmt::format("Ln Height: {}", inches(v.height)); },
            [](const k::LeftRightMargins& v) { return fmt::format("L/R Mar: {}/{}", inches(v.left), inches(v.right)); },
            [](const k::LineSpacing& v) { return fmt::format("Ln Spacing: {}", format_trimmed(v.spacing / 256.0, 3)); },
            [](const k::TabSet& v) { return fmt::format("Tab Set: {} stops", v.stops.size()); },
            [](const k::TopBottomMargins& v) { return fmt::format("T/B Mar: {}/{}", inches(v.top), inches(v.bottom)); },
            [](const k::Justification& v) { return fmt::format("Just: {}", justification_name(v.justification)); },
            [](const k::PaperSize& v) {
                // A size without a name is called Custom. A width of 10200 and a height of 13200
                // show as 8.5"x11".
                return fmt::format("Paper Sz: {} {}x{}", v.name ? *v.name : std::string("Custom"), inches(v.width),
                                   inches(v.height));
            },
            [](const k::PageNumberPosition& v) {
                // A height of 0 leaves the height out of the label.
                if (v.height == 0) return fmt::format("Page Num Pos: {}", page_number_place_name(v.position));
                return fmt::format("Page Num Pos: {} {} high", page_number_place_name(v.position), inches(v.height));
            },
            [](const k::Font& v) {
                // A size of 600 shows as 12pt. The name is tested before it is read, since a font
                // may have none.
                return fmt::format("Font: {} {}pt", v.name ? *v.name : std::string("Unknown Font"),
                                   format_trimmed(v.size / 50.0, 2));
            },
            [](const k::UnderlineMode& v) {
                return fmt::format("Underline Mode: spaces {} tabs {}", on_off(v.spaces), on_off(v.tabs));
            },
            [](const k::TabAlign& v) {
                // Both conditions are needed: an automatic tab that has a position shows that
                // position, and a tab at 0 that is not automatic shows 0 inches rather than Auto.
                if (v.auto_ && v.position == 0) return fmt::format("{}: Auto", tab_align_name(v));
                return fmt::format("{}: {}", tab_align_name(v), inches(v.position));
            },
            [](const k::Indent& v) {
                // The prefix carries its own trailing space, so a one-sided indent starts directly
                // with "Indent".
                return fmt::format("{}Indent: {}", v.both_sides ? "L/R " : "", inches(v.position));
            },
            [](const k::EndAlign& v) { return fmt::format("{} End Align", v.hard ? "Hard" : "Soft"); },
            [](const k::RightJustification& v) { return fmt::format("Right Just: {}", on_off(v.on)); },
            [](const k::Leading& v) { return fmt::format("Leading: SRt {} HRt {}", v.soft_return, v.hard_return); },
        },
        code.kind);
}

std::string reveal_code_label(const Element& element) {
    namespace k = element_kind;
    return std::visit(
        Overloaded{
            [](const k::Subdocument& v) {
                // The whole nested text is built before it is cut, so the cost follows the size of
                // the subdocument, not of the label. A subdocument inside it adds just its note
                // number, or nothing.
                const std::string text = elements_plain_text(v.subdocument->document.elements);
                return fmt::format("{}: {}", subdocument_kind_name(v.subdocument->kind),
                                   first_scalars(text, kSubdocumentLabelScalars));
            },
            [](const k::Char& v) { return utf8_of(v.scalar); },
            [&element](const k::Break& v) {
                // A WP 6.x column end is a hard return here (the program
                // holds no WP 6.x columns) but shows what it is.
                if (element.origin == 1 &&
                    wp6_line_end_of_bytes(element.source_bytes.view()) == Wp6LineEnd::HardColumn) {
                    return std::string("HCol");
                }
                return std::string(break_label(v.kind));
            },
            [](const k::HardSpace&) { return std::string("HSpace"); },
            [](const k::HardHyphen&) { return std::string("Hard Hyphen"); },
            [](const k::SoftHyphen&) { return std::string("S Hyphen"); },
            [](const k::Attribute& v) { return fmt::format("{} {}", text_attribute_name(v.attribute), on_off(v.on)); },
            [](const k::Equation& v) { return fmt::format("Equation: {}", *v.source); },
            [](const k::Graphic&) { return std::string("Figure: embedded WPG image"); },
            [](const k::UnmappedChar& v) { return fmt::format("Char {}/{}", v.number, v.set); },
            [](const k::Format& v) { return format_code_label(*v.code); },
            [](const k::Code& v) { return v.code->label; },
        },
        element.kind);
}

std::string inline_element_text(const Element& element, bool bracketed) {
    namespace k = element_kind;
    if (bracketed) {
        // A Char leaves before the brackets are added; reveal_code_label would give the same text,
        // but it would then be wrapped.
        if (const auto* c = std::get_if<k::Char>(&element.kind)) return utf8_of(c->scalar);
        std::string text = "[";
        text += reveal_code_label(element);
        text += ']';
        return text;
    }
    return std::visit(
        Overloaded{
            [](const k::Subdocument& v) {
                // Only notes leave a mark in the text, such as "[3]" for note number 3. Other
                // subdocuments show nothing, and the nested text is not added in either case.
                if (is_note(v.subdocument->kind)) return fmt::format("[{}]", v.subdocument->note_number);
                return std::string();
            },
            [](const k::Char& v) { return utf8_of(v.scalar); },
            [](const k::Break&) { return std::string("\n"); },
            [](const k::HardSpace&) { return std::string(" "); },
            [](const k::HardHyphen&) { return std::string("\u2010"); },
            [](const k::SoftHyphen&) { return std::string(); },
            [](const k::Attribute&) { return std::string(); },
            [](const k::Equation&) { return std::string("\u25CA"); },
            [](const k::Graphic&) { return std::string("[Image]"); },
            [](const k::UnmappedChar&) { return std::string("\uFFFD"); },
            [](const k::Format& v) {
                namespace f = format_kind;
                // Most format codes have no text of their own; those that move the text to a new
                // line or a new stop are picked out below.
                const FormatKind& kind = v.code->kind;
                if (std::holds_alternative<f::TableRow>(kind) || std::holds_alternative<f::TableOff>(kind)) {
                    return std::string("\n");
                }
                // The first cell of a row gets a tab too, unlike in cell_tab: a row code, then
                // cells holding A and B, gives a newline, a tab, A, a tab, B.
                if (std::holds_alternative<f::TableCell>(kind) || std::holds_alternative<f::Indent>(kind)) {
                    return std::string("\t");
                }
                // Left and right tabs both have type 0 and become a tab character; the align,
                // margin and center types fall through to the empty string.
                if (const auto* tab = std::get_if<f::TabAlign>(&kind); tab && tab->align_type == 0) {
                    return std::string("\t");
                }
                return std::string();
            },
            [](const k::Code&) { return std::string(); },
        },
        element.kind);
}

// Passing false for bracketed keeps this clear of reveal_code_label, which itself calls here for
// subdocuments. An empty store gives an empty string.
std::string elements_plain_text(const ElementStore& elements) {
    std::string out;
    for (const Element& element : elements) out += inline_element_text(element, false);
    return out;
}

}  // namespace vt
