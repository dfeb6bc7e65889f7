/*
 * Turns the bracket notation into document elements and back into text. parse_fixture scans its
 * input once from left to right, gives bracketed tokens to parse_token, makes character elements
 * of other text, and passes each element through one local function that stamps run membership.
 * Cursor and anchor marks add no element; they record how many elements precede them. An unknown
 * token, a bad number or an unclosed bracket is reported as a non-fatal test failure, after which
 * parsing uses a substitute or stops early, so the caller still gets a Fixture.
 */
#include "editor/harness/fixture_notation.hpp"

#include <gtest/gtest.h>

#include <charconv>

#include "base/utf8.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_decode.hpp"
#include "document/model/edits.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/model/text_attribute.hpp"

namespace vt::test {

namespace {

// Splits at spaces; leading, trailing and repeated spaces give no empty words. The views point
// into `text`, which must outlive them.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// The whole text must be one unsigned decimal number. The failure is non-fatal, so a value is
// still returned: 0 for "x", 12 for "12x".
unsigned number(std::string_view text) {
    unsigned value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
        ADD_FAILURE() << "not a number in a fixture token: " << text;
    }
    return value;
}

// "2\"" or "1.5\"": inches as 1/1200 inch.
std::uint16_t inches(std::string_view text) {
    // The inch mark is optional. 1.5 gives 1800 and 2 gives 2400; adding 0.5 before the cast
    // rounds to the nearest unit instead of cutting off. Text without a leading number makes
    // std::stod throw.
    if (text.ends_with('"')) text.remove_suffix(1);
    const double value = std::stod(std::string(text));
    return static_cast<std::uint16_t>(value * 1200 + 0.5);
}

Element format_element(FormatCode code) { return Element(format_kind_of(std::move(code))); }

// Builds an element from raw code bytes through the document's own decoder and keeps those bytes
// as its source bytes, which format_element does not set. If decoding fails, an empty FormatCode
// stands in so that the test can run on to its end.
Element decoded_format(std::initializer_list<std::uint8_t> bytes) {
    const Bytes raw(bytes);
    auto code = decode_format_bytes({}, ByteView(raw));
    if (!code) ADD_FAILURE() << "fixture code does not decode";
    return Element(format_kind_of(code.value_or(FormatCode{})), SourceBytes(ByteView(raw)));
}

Bytes table_definition_bytes(const std::vector<std::uint16_t>& widths);

// Splits "Small Caps Off" into the name "Small Caps" and the state, then looks for the first of
// the 16 numbers whose attribute has that name. The element keeps both the attribute and that
// number. An empty result is no error here: parse_token goes on to its other forms, so "Equation:
// x On" still becomes an equation.
std::optional<Element> attribute_element(std::string_view token) {
    const bool on = token.ends_with(" On");
    const bool off = token.ends_with(" Off");
    if (!on && !off) return std::nullopt;
    const std::string_view name = token.substr(0, token.size() - (on ? 3 : 4));
    for (std::uint8_t wp = 0; wp < 16; ++wp) {
        const std::uint8_t attribute = text_attribute_of_wp(wp);
        if (text_attribute_name(attribute) == name) {
            return Element(element_kind::Attribute{on, attribute, wp});
        }
    }
    return std::nullopt;
}

// The text goes in as plain text, not as notation. Clearing the modified flag after the insertion
// makes the subdocument start out as unedited, so the order of these two steps matters.
Element subdocument_element(SubdocumentKind kind, std::uint16_t note_number, std::string_view text) {
    Subdocument sub;
    sub.kind = kind;
    sub.note_number = note_number;
    insert_text(sub.document, 0, text);
    sub.document.modified = false;
    return Element(subdocument_kind(std::move(sub)));
}

// Exact names are compared first, then attributes, then the forms recognised by a prefix. The
// offsets given to substr are the lengths of those prefixes, so a changed prefix needs a changed
// offset.
Element parse_token(std::string_view token) {
    if (token == "HRt") return Element(break_kind(BreakKind::HardReturn));
    if (token == "SRt") return Element(break_kind(BreakKind::SoftReturn));
    if (token == "HPg") return Element(break_kind(BreakKind::HardPage));
    if (token == "SPg") return Element(break_kind(BreakKind::SoftPage));
    if (token == "HSpace") return Element(element_kind::HardSpace{});
    if (token == "Hard Hyphen") return Element(element_kind::HardHyphen{});
    if (token == "S Hyphen") return Element(element_kind::SoftHyphen{});
    if (token == "Code") return Element(code_kind("Code", {0xC0, 0x01, 0x02, 0xC0}));
    if (token == "HRt-SPg") return Element(code_kind("HRt-SPg", {0x8C}));
    if (token == "Dormant HRt") return Element(code_kind("Dormant HRt", {0x99}));
    if (token == "Tab: Auto") return decoded_format({0xC1, 0x02, 0, 0, 0, 0, 0, 0, 0xC1});
    if (token == "Center") return format_element(tab_align_code(FormatState{}, false));
    if (token == "Flsh Rgt") return format_element(tab_align_code(FormatState{}, true));
    if (token == "Row") return format_element(FormatCode{{0xDC, 0x01, 0x01, 0xDC}, format_kind::TableRow{}});
    if (token == "Table Off") return format_element(FormatCode{{0xDC, 0x02, 0x02, 0xDC}, format_kind::TableOff{}});
    if (token == "End Indent") return decoded_format({0xC6});
    if (auto attribute = attribute_element(token)) return std::move(*attribute);
    // The last argument is all that tells the two indent forms apart: 0 here, 1 for "L/R Indent:
    // ". `Indent: 2"` passes 2400.
    if (token.starts_with("Indent: ")) {
        return format_element(indent_code(FormatState{}, inches(token.substr(8)), 0));
    }
    if (token.starts_with("L/R Indent: ")) {
        return format_element(indent_code(FormatState{}, inches(token.substr(12)), 1));
    }
    if (token.starts_with("Just: ")) {
        const std::string_view name = token.substr(6);
        // Left is the starting value and needs no test of its own; a name that matches none of the
        // comparisons also stays Left.
        JustificationValue value = JustificationValue::Left;
        if (name == "Full") value = JustificationValue::Full;
        if (name == "Center") value = JustificationValue::Center;
        if (name == "Right") value = JustificationValue::Right;
        if (name == "Decimal") value = JustificationValue::Decimal;
        auto code = format_function_code(format_kind::Justification{value});
        if (!code) ADD_FAILURE() << "justification code";
        return format_element(code.value_or(FormatCode{}));
    }
    // The prefix has no trailing space, so "Tbl Def" alone is accepted and gives a table without
    // widths. "Tbl Def 1200 1200" gives two columns, and the same widths go into both the decoded
    // kind and the raw bytes.
    if (token.starts_with("Tbl Def")) {
        std::vector<std::uint16_t> widths;
        for (std::string_view w : words(token.substr(7))) widths.push_back(static_cast<std::uint16_t>(number(w)));
        FormatCode code;
        code.kind = format_kind::TableDefinition{widths};
        code.raw = table_definition_bytes(widths);
        return format_element(std::move(code));
    }
    if (token.starts_with("Cell ")) {
        const auto parts = words(token.substr(5));
        FormatCode code;
        format_kind::TableCell cell;
        // A cell needs its column: at(0) throws if no word follows "Cell ". The span may be left
        // out and is then 1, so "Cell 2" and "Cell 2 1" are equal.
        cell.column = static_cast<std::uint8_t>(number(parts.at(0)));
        cell.column_span = static_cast<std::uint8_t>(parts.size() > 1 ? number(parts[1]) : 1);
        code.kind = cell;
        // These bytes are the same for all fixture cells; column and span are carried by the kind
        // alone.
        code.raw = {0xDC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xDC};
        return format_element(std::move(code));
    }
    if (token.starts_with("Equation: ")) return Element(equation_kind(std::string(token.substr(10))));
    if (token.starts_with("Unmapped ")) {
        // "Unmapped 1/2" gives 1 and 2. With no slash, `slash + 1` wraps round to 0, so the second
        // number is read from the whole token and number() reports the failure.
        const auto slash = token.find('/');
        return Element(element_kind::UnmappedChar{static_cast<std::uint8_t>(number(token.substr(9, slash - 9))),
                                                  static_cast<std::uint8_t>(number(token.substr(slash + 1)))});
    }
    for (auto [prefix, kind] :
         {std::pair{"Footnote ", SubdocumentKind::Footnote}, std::pair{"Endnote ", SubdocumentKind::Endnote}}) {
        const std::string_view p = prefix;
        if (token.starts_with(p)) {
            // For "Footnote 3: text" the colon is at 10 and the prefix is 9 long, so one
            // character, "3", is the number and the text starts at 12. Only the first ": " splits,
            // so later ones stay in the text. Without one, the whole rest is the number and the
            // note is empty.
            const auto colon = token.find(": ");
            return subdocument_element(kind,
                                       static_cast<std::uint16_t>(number(token.substr(p.size(), colon - p.size()))),
                                       colon == std::string_view::npos ? "" : token.substr(colon + 2));
        }
    }
    // A header has no number, so 0 is passed. As with notes, a missing ": " means empty text.
    if (token.starts_with("Header A")) {
        const auto colon = token.find(": ");
        return subdocument_element(SubdocumentKind::HeaderA, 0,
                                   colon == std::string_view::npos ? "" : token.substr(colon + 2));
    }
    ADD_FAILURE() << "unknown fixture token [" << token << "]";
    return Element(char_kind(U'?'));
}

// Opening pair, the widths in order, then the first byte repeated as the end.
Bytes table_definition_bytes(const std::vector<std::uint16_t>& widths) {
    Bytes raw = {0xD2, 0x0B};
    for (std::uint16_t w : widths) put_u16le(raw, w);
    raw.push_back(0xD2);
    return raw;
}

}  // namespace

Fixture parse_fixture(std::string_view notation) {
    Fixture out;
    std::vector<Element> elements;
    // Set while inside braces. Ids start at 1 and are not reused, so two neighbouring runs stay
    // distinct.
    std::optional<std::uint32_t> run;
    std::uint32_t next_run = 1;
    bool run_started = false;
    std::size_t i = 0;
    // In "{abc}" all three elements get the same run id, but only the first carries a source byte;
    // the others get the explicit empty value. Inside a run this replaces source bytes the token
    // brought along, such as those from decoded_format.
    const auto push = [&](Element element) {
        if (run) {
            element.run_group = *run;
            element.source_bytes = run_started ? SourceBytes::empty() : SourceBytes({0xEE});
            run_started = true;
        }
        elements.push_back(std::move(element));
    };
    while (i < notation.size()) {
        const char c = notation[i];
        // Doubled characters must be tested before the single ones, or "[[" would open a token and
        // "{{" a run. It also means that "{ab}}" ends in a literal brace with the run still open.
        if (c == '[' && i + 1 < notation.size() && notation[i + 1] == '[') {
            push(Element(char_kind(U'[')));
            i += 2;
        } else if ((c == '{' || c == '}') && i + 1 < notation.size() && notation[i + 1] == c) {
            push(Element(char_kind(static_cast<char32_t>(c))));
            i += 2;
        } else if (c == '{') {
            run = next_run++;
            run_started = false;
            ++i;
        } else if (c == '}') {
            run.reset();
            ++i;
        } else if (c == '[') {
            // A token ends at the first "]", so its text cannot contain one. Outside a token a
            // lone "]" is an ordinary character.
            const std::size_t close = notation.find(']', i);
            if (close == std::string_view::npos) {
                ADD_FAILURE() << "unclosed token in fixture " << notation;
                break;
            }
            const std::string_view token = notation.substr(i + 1, close - i - 1);
            // Marks store the index of the element that follows them: "ab[|]cd" gives 2, and a
            // mark at the very end gives the element count. Without a mark the cursor stays 0 and
            // the anchor unset.
            if (token == "|") {
                out.cursor = elements.size();
            } else if (token == "<") {
                out.anchor = elements.size();
            } else {
                push(parse_token(token));
            }
            i = close + 1;
        } else {
            const auto decoded = decode_utf8_at(notation, i);
            if (!decoded) {
                ADD_FAILURE() << "fixture is not UTF-8";
                break;
            }
            push(Element(char_kind(decoded->scalar)));
            i += decoded->length;
        }
    }
    out.document.elements = std::move(elements);
    return out;
}

Document fixture_document(std::string_view notation) { return parse_fixture(notation).document; }

// "]" is left single because parse_fixture reads it as text outside a token.
std::string fixture_escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '[' || c == '{' || c == '}') out += c;
    }
    return out;
}

// Braces are written once and runs are not shown, so the result is for comparing; parse_fixture
// would take a "{" in it as the start of a run.
std::string fixture_text(const Document& document, std::optional<std::size_t> cursor,
                         std::optional<std::size_t> anchor) {
    std::string out;
    std::size_t i = 0;
    // The anchor is written first, so both marks at one place read "[<][|]".
    const auto marks = [&](std::size_t at) {
        if (anchor && *anchor == at) out += "[<]";
        if (cursor && *cursor == at) out += "[|]";
    };
    for (const Element& element : document.elements) {
        marks(i++);
        if (const auto* c = std::get_if<element_kind::Char>(&element.kind)) {
            if (c->scalar == U'[') {
                out += "[[";
            } else {
                append_utf8(out, c->scalar);
            }
        } else {
            out += "[" + reveal_code_label(element) + "]";
        }
    }
    // Positions run from 0 to the element count; this call covers the one after the last element,
    // which the loop does not reach.
    marks(i);
    return out;
}

}  // namespace vt::test
