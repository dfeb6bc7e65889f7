/*
 * Turns a document's elements into one flat string that tests can compare. Characters are written
 * as UTF-8 and every other element as a token in angle brackets, with visits made in document
 * order and appending to a single shared string. A separate helper builds the equation token
 * straight from LaTeX, so an expected string can be put together without a document.
 */
#include "export/markdown/element_dump.hpp"

#include <variant>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "media/equation/latex/latex_reader.hpp"

namespace vt::test {

namespace {

// Both numbers must match to get a letter: 9 with 12, switched on, gives +B, while 9 with 8 falls
// back to +9/8.
std::string attribute_dump(const element_kind::Attribute& a) {
    std::string name;
    if (a.attribute == 9 && a.wp_attribute == 12) name = "B";
    if (a.attribute == 7 && a.wp_attribute == 8) name = "I";
    if (a.attribute == 11 && a.wp_attribute == 14) name = "U";
    if (name.empty()) name = std::to_string(a.attribute) + "/" + std::to_string(a.wp_attribute);
    return std::string("\u27E8") + (a.on ? "+" : "-") + name + "\u27E9";
}

struct Dumper {
    // Held by reference because a new Dumper is made for each element, yet all must append to the
    // same string.
    std::string& out;
    void operator()(const element_kind::Char& c) { append_utf8(out, c.scalar); }
    void operator()(const element_kind::Break& b) {
        // Indexed by the numeric value of the break kind, so the order must follow that enum and
        // values must stay within 0 to 3.
        static constexpr const char* kNames[] = {"BR", "SR", "HP", "SP"};
        out += std::string("\u27E8") + kNames[static_cast<int>(b.kind)] + "\u27E9";
    }
    void operator()(const element_kind::Attribute& a) { out += attribute_dump(a); }
    void operator()(const element_kind::Equation& e) { out += "\u27E8EQ " + *e.source + "\u27E9"; }
    void operator()(const element_kind::HardSpace&) { out += "\u27E8HardSpace\u27E9"; }
    void operator()(const element_kind::HardHyphen&) { out += "\u27E8HardHyphen\u27E9"; }
    void operator()(const element_kind::SoftHyphen&) { out += "\u27E8SoftHyphen\u27E9"; }
    void operator()(const element_kind::Graphic&) { out += "\u27E8Graphic\u27E9"; }
    void operator()(const element_kind::UnmappedChar&) { out += "\u27E8UnmappedChar\u27E9"; }
    void operator()(const element_kind::Format& f) {
        // Tabs are recognised by comparing raw bytes with a reference tab code, built once on
        // first use.
        static const Bytes kTab = std::get<element_kind::Format>(tab_code_element().kind).code->raw;
        const FormatKind& kind = f.code->kind;
        if (f.code->raw == kTab) {
            out += "\u27E8Tab\u27E9";
        } else if (const auto* definition = std::get_if<format_kind::TableDefinition>(&kind)) {
            // Prints the number of columns, not their widths: three widths give "Table 3".
            out += "\u27E8Table " + std::to_string(definition->column_widths.size()) + "\u27E9";
        } else if (std::holds_alternative<format_kind::TableRow>(kind)) {
            out += "\u27E8Row\u27E9";
        } else if (const auto* cell = std::get_if<format_kind::TableCell>(&kind)) {
            out += "\u27E8Cell " + std::to_string(cell->column) + "\u27E9";
        } else if (std::holds_alternative<format_kind::TableOff>(kind)) {
            out += "\u27E8TableOff\u27E9";
        } else {
            out += "\u27E8Format\u27E9";
        }
    }
    void operator()(const element_kind::Code&) { out += "\u27E8Code\u27E9"; }
    void operator()(const element_kind::Subdocument&) { out += "\u27E8Subdocument\u27E9"; }
};

}  // namespace

std::string dump_elements(const Document& document) {
    std::string out;
    for (std::size_t i = 0; i < document.elements.size(); ++i) std::visit(Dumper{out}, document.elements[i].kind);
    return out;
}

// Must keep the same token spelling as the Equation overload in Dumper, or the two outputs stop
// matching.
std::string equation_dump(std::string_view latex) { return "\u27E8EQ " + latex_equation_source(latex) + "\u27E9"; }

}  // namespace vt::test
