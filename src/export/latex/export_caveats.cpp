/*
 * Gathers the sentences that warn a user what a LaTeX export of a document loses or approximates.
 * One pass over the elements adds fixed sentences to a set, a second line of work looks for
 * characters that no face can print, and a count of kept subdocuments supplies the last sentence.
 * The set is shared through every level of nested documents, so a loss met many times is still
 * told once. The document itself is only read.
 */
#include "export/latex/export_caveats.hpp"

#include <set>

#include <fmt/format.h>
#include <variant>

#include "document/formatting/format_state.hpp"
#include "document/model/subdocument_counts.hpp"
#include "document/model/text_attribute.hpp"
#include "export/latex/face_choice.hpp"
#include "export/latex/fallback_faces.hpp"
#include "export/latex/latex_tables.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/fonts/font_registry.hpp"

namespace vt {

namespace {

namespace ek = element_kind;
namespace fk = format_kind;

// Each nested document is walked by a call of its own, with a fresh format state and no columns
// open, so columns in the main text don't count for a table in a note, nor the reverse.
void collect(const Document& document, std::set<std::string>& caveats) {
    // Added without a condition, so the list of caveats is never empty.
    caveats.emplace(kCaveatFontMetrics);
    // The newspaper columns in force, followed as the writer follows them, to
    // tell which tables land inside multicols.
    FormatState running;
    for (const FormatCode& code : document.initial_codes) apply_format_code(running, code);
    bool multicols_open = false;

    for (const Element& element : document.elements) {
        if (const auto* sub = std::get_if<ek::Subdocument>(&element.kind)) {
            collect(sub->subdocument->document, caveats);
        } else if (const auto* attribute = std::get_if<ek::Attribute>(&element.kind)) {
            const TextAttribute shown = text_attribute(attribute->attribute);
            // These are the three kinds for which the LaTeX writer opens a bare group with no
            // command.
            if (shown == TextAttribute::Outline || shown == TextAttribute::Shadow || shown == TextAttribute::Other) {
                caveats.emplace(kCaveatAttributes);
            }
        } else if (const auto* equation = std::get_if<ek::Equation>(&element.kind)) {
            if (!equation_from_source(*equation->source).diagnostics.empty()) caveats.emplace(kCaveatEquation);
        } else if (std::holds_alternative<ek::UnmappedChar>(element.kind)) {
            caveats.emplace(kCaveatUnmapped);
        } else if (std::holds_alternative<ek::Code>(element.kind)) {
            caveats.emplace(kCaveatCodes);
        } else if (const auto* format = std::get_if<ek::Format>(&element.kind)) {
            const FormatKind& kind = format->code->kind;
            // Must come before the tests below: the branch for a column switch reads the column
            // count from this state.
            apply_format_code(running, *format->code);
            if (const auto* columns = std::get_if<fk::ColumnDefinition>(&kind)) {
                if (columns->parallel) caveats.emplace(kCaveatParallel);
            } else if (std::holds_alternative<fk::TableDefinition>(kind)) {
                caveats.emplace(kCaveatTables);
                if (multicols_open) caveats.emplace(kCaveatTableInColumns);
            } else if (const auto* tabs = std::get_if<fk::TabSet>(&kind)) {
                for (const TabStop& stop : tabs->stops) {
                    // One stop with a nonzero nibble is enough, so the rest of the set is not
                    // looked at.
                    if (stop.tab_type.nibble() != 0) {
                        caveats.emplace(kCaveatTabs);
                        break;
                    }
                }
            } else if (std::holds_alternative<fk::Font>(kind)) {
                caveats.emplace(kCaveatFonts);
            } else if (const auto* switch_code = std::get_if<fk::Columns>(&kind)) {
                const std::size_t count = running.columns.size();
                // Switching on with a single column opens nothing, so a table defined after it
                // gets no column caveat.
                multicols_open = switch_code->on && count >= 2 && count <= kMaxNewspaperColumns;
                if (multicols_open && count > kMaxLatexColumns) caveats.emplace(kCaveatManyColumns);
            }
        }
    }
}

// The characters of the text, its notes, headers and footers from U+0080 on
// (U+FFFD for a character no form could keep), each once.
void collect_characters(const Document& document, std::vector<char32_t>& characters) {
    for (const Element& element : document.elements) {
        if (const auto* sub = std::get_if<ek::Subdocument>(&element.kind)) {
            collect_characters(sub->subdocument->document, characters);
        } else if (const auto* c = std::get_if<ek::Char>(&element.kind); c && c->scalar >= 0x80) {
            characters.push_back(c->scalar);
        }
    }
}

// The cartridges of the families the document's font codes name.
void collect_cartridges(const Document& document, std::vector<SharedFontFace>& faces) {
    for (const Element& element : document.elements) {
        if (const auto* sub = std::get_if<ek::Subdocument>(&element.kind)) {
            collect_cartridges(sub->subdocument->document, faces);
        } else if (const auto* format = std::get_if<ek::Format>(&element.kind)) {
            const auto* font = std::get_if<fk::Font>(&format->code->kind);
            if (!font || !font->name || !usable_font_name(*font->name)) continue;
            for (SharedFontFace& face : font_family_faces(*font->name)) faces.push_back(std::move(face));
        }
    }
}

// Gives the finished sentence, or an empty string when there is nothing to report.
std::string no_face_text(const Document& document) {
    std::vector<char32_t> characters;
    collect_characters(document, characters);
    // A text of pure ASCII stops here, before any font family is looked up.
    if (characters.empty()) return {};
    std::vector<SharedFontFace> faces;
    collect_cartridges(document, faces);
    std::vector<ByteView> bytes;
    // These are views of bytes that the faces hold, so the list of faces must outlive the search
    // below.
    for (const SharedFontFace& face : faces) bytes.emplace_back(*face->bytes);
    const std::vector<char32_t> missing = characters_no_face_has(characters, bytes);
    if (missing.empty()) return {};
    std::string text(kCaveatNoFace);
    for (std::size_t k = 0; k < missing.size() && k < kMaxNamedCharacters; ++k) {
        if (k > 0) text += ", ";
        text += fmt::format("U+{:04X}", static_cast<std::uint32_t>(missing[k]));
    }
    // With 23 missing characters the loop names 20 and this adds " and 3 more"; with exactly 20
    // nothing is added.
    if (missing.size() > kMaxNamedCharacters) text += fmt::format(" and {} more", missing.size() - kMaxNamedCharacters);
    return text + std::string(kCaveatNoFaceEnd);
}

}  // namespace

std::vector<std::string> export_caveats(const Document& document) {
    std::set<std::string> caveats;
    collect(document, caveats);
    if (const std::string missing = no_face_text(document); !missing.empty()) caveats.insert(missing);
    const SubdocumentCounts counts = count_subdocuments(document);
    if (const std::string kept = subdocument_count_text(counts.kept, counts.kept_comments); !kept.empty()) {
        caveats.emplace(std::string(kCaveatLeftOut) + kept + std::string(kCaveatLeftOutEnd));
    }
    // The writer puts each caveat on one LaTeX comment line, so a caveat must not contain a line
    // break.
    return {caveats.begin(), caveats.end()};
}

}  // namespace vt
