#include "export/latex/export_latex.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <utf8proc.h>

#include "base/format_trimmed.hpp"
#include "base/utf8.hpp"
#include "document/formatting/format_state.hpp"
#include "document/model/format_state_at.hpp"
#include "document/model/line_breaks.hpp"
#include "document/model/text_attribute.hpp"
#include "export/latex/export_caveats.hpp"
#include "export/latex/face_choice.hpp"
#include "export/latex/fallback_faces.hpp"
#include "export/latex/head_foot_macros.hpp"
#include "export/latex/latex_tables.hpp"
#include "export/latex/latex_tabs.hpp"
#include "export/latex/nested_accents.hpp"
#include "export/latex/tab_macros.hpp"
#include "export/latex/word_breaks.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/equation/latex/latex_writer.hpp"
#include "media/fonts/font_registry.hpp"

namespace vt {

namespace {

namespace ek = element_kind;
namespace fk = format_kind;

struct AttributeOpener {
    TextAttribute attribute;
    std::string_view opener;  // closed by "}"
};

// Outline, shadow and attributes without a number of their own are not
// rendered: an empty group keeps the braces balanced.
constexpr std::array<AttributeOpener, 17> kAttributeOpeners{{
    {TextAttribute::ExtraLarge, "{\\Huge "},
    {TextAttribute::VeryLarge, "{\\LARGE "},
    {TextAttribute::Large, "{\\large "},
    {TextAttribute::Small, "{\\small "},
    {TextAttribute::Fine, "{\\tiny "},
    {TextAttribute::Superscript, "\\textsuperscript{"},
    {TextAttribute::Subscript, "\\textsubscript{"},
    {TextAttribute::Italics, "\\textit{"},
    {TextAttribute::DoubleUnderline, "\\uuline{"},
    {TextAttribute::Bold, "\\textbf{"},
    {TextAttribute::Strikeout, "\\sout{"},
    {TextAttribute::Underline, "\\uline{"},
    {TextAttribute::Outline, "{"},
    {TextAttribute::Shadow, "{"},
    {TextAttribute::Redline, "{\\color{red} "},
    {TextAttribute::SmallCaps, "\\textsc{"},
    {TextAttribute::Other, "{"},
}};
static_assert(rows_in_enum_order(kAttributeOpeners, &AttributeOpener::attribute));

std::string_view attribute_opener(std::uint8_t attribute) {
    return kAttributeOpeners[text_attribute_number(text_attribute(attribute))].opener;
}

std::string inches(double value_1200) { return format_trimmed(value_1200 / 1200.0); }

std::uint16_t saturating_sub(std::uint16_t a, std::uint16_t b) { return a > b ? a - b : 0; }

bool is_combining_mark(char32_t c) {
    if (c < 0x300 || c > 0x10FFFF) return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME: return true;
        default: return false;
    }
}

// The character a header or footer holds where the page number prints.
constexpr char32_t kPageNumberCharacter = 0x02;

// The character on which an align tab aligns the text after it.
constexpr char32_t kAlignmentCharacter = '.';

// LuaTeX stops at a U+FFFD in its input ("String contains an invalid
// utf-8 sequence"), and the program makes one of every character a lossy
// conversion could not keep: it is written as a character number, which a
// fallback face prints.
constexpr std::string_view kReplacementCharacter = "\\symbol{\"FFFD}";
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// Appends UTF-8 text with every control character (C0, DEL, C1) replaced
// by a space, which cannot join the tokens on either side of it, and every
// U+FFFD by a box holding its character number.
void append_without_controls(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (text.substr(i).starts_with(kReplacementUtf8)) {
            out += "\\mbox{";
            out += kReplacementCharacter;
            out += "}";
            i += kReplacementUtf8.size() - 1;
        } else if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += ' ';
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
}

// The characters outside ASCII that a LaTeX text prints: those it holds,
// and U+FFFD where it holds its character number.
std::vector<char32_t> printed_characters(std::string_view latex) {
    std::vector<char32_t> characters;
    for (std::size_t i = 0; i < latex.size();) {
        if (static_cast<unsigned char>(latex[i]) < 0x80) {
            ++i;
            continue;
        }
        if (auto decoded = decode_utf8_at(latex, i)) {
            characters.push_back(decoded->scalar);
            i += decoded->length;
        } else {
            ++i;
        }
    }
    if (latex.find(kReplacementCharacter) != std::string_view::npos) characters.push_back(0xFFFD);
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    return characters;
}

void append_escaped_ascii(std::string& out, char32_t c) {
    switch (c) {
        case '#': out += "\\#"; break;
        case '$': out += "\\$"; break;
        case '%': out += "\\%"; break;
        case '&': out += "\\&"; break;
        case '\\': out += "\\textbackslash{}"; break;
        case '^': out += "\\textasciicircum{}"; break;
        case '_': out += "\\_"; break;
        case '{': out += "\\{"; break;
        case '}': out += "\\}"; break;
        case '~': out += "\\textasciitilde{}"; break;
        // The TeX ligatures of the text fonts turn a typed " into a closing
        // quote; the file holds the straight one.
        case '"': out += "\\textquotedbl{}"; break;
        default: out += static_cast<char>(c); break;
    }
}

struct HeaderSlot {
    std::uint8_t occurrence = 0;
    std::string text;
};

class LatexWriter {
  public:
    explicit LatexWriter(const Document& document, bool page_numbers = false)
        : document_(document), page_numbers_(page_numbers) {
        for (const FormatCode& code : document.initial_codes) apply_format_code(running_, code);
        while (leading_run_ < document.elements.size() &&
               std::holds_alternative<ek::Format>(document.elements[leading_run_].kind)) {
            ++leading_run_;
        }
    }

    std::string run(bool nested, LatexRoad road = LatexRoad::Source) {
        nested_ = nested;
        if (!nested) written_stops_ = kDefaultTabStops;
        std::string out;
        // A nested text's preamble is not kept.
        if (!nested) {
            for (const std::string& caveat : export_caveats(document_)) {
                out += "% Velloc Tessaron export: " + caveat + "\n";
            }
        }
        const FormatState preamble = format_state_at(document_, leading_run_);
        number_place_ = preamble.page_number_position;
        number_height_ = preamble.page_number_height;
        // The leading run's margin codes move the geometry with them.
        geometry_left_ = running_.left_margin;
        geometry_right_ = running_.right_margin;
        geometry_top_ = preamble.top_margin;
        geometry_bottom_ = preamble.bottom_margin;
        if (!nested && head_or_foot_in_force()) head_foot_room();
        for (std::size_t i = 0; i < document_.elements.size(); ++i) i = write_element(i);
        // The end of the text ends an alignment as its end code would.
        close_aligned();
        if (in_line_box_) close_line_box();
        end_centring();
        if (!groups_suspended_) {
            close_attributes();
            if (font_group_) body_ += "}";
        }
        latex_close_environments(tables_, body_);
        // The faces follow from what the body prints.
        write_preamble(out, nested);
        out += "\\begin{document}\n";
        out += body_;
        if (!nested && has_top_level_endnote()) out += "\n\\theendnotes\n";
        if (road == LatexRoad::Pdf) {
            out += "\n";
            out += kEmptyBodyPage;
        }
        out += "\n\\end{document}\n";
        return out;
    }

  private:
    void write_preamble(std::string& out, bool nested) {
        const FormatState preamble = format_state_at(document_, leading_run_);
        out +=
            "\\documentclass[12pt]{article}\n"
            "\\usepackage{amsmath,amssymb}\n";
        // A nested body is used without its preamble.
        if (!nested && document_has_accent_over_accents(document_)) out += kNestedAccentPreamble;
        out +=
            "\\usepackage{xcolor}\n"
            "\\usepackage{graphicx}\n"
            "\\usepackage[normalem]{ulem}\n"
            "\\usepackage{fontspec}\n"
            "\\usepackage{ragged2e}\n"
            "\\usepackage{setspace}\n"
            "\\usepackage{tabto}\n"
            "\\usepackage{fancyhdr}\n"
            "\\usepackage{endnotes}\n"
            "\\usepackage{longtable,multicol}\n";
        out += fmt::format(
            "\\usepackage[paperwidth={}in,paperheight={}in,left={}in,right={}in,top={}in,bottom={}in]{{geometry}}\n",
            inches(preamble.paper_width), inches(preamble.paper_height), inches(preamble.left_margin),
            inches(preamble.right_margin), inches(preamble.top_margin), inches(preamble.bottom_margin));
        // A nested body is used without its preamble: its characters are
        // in the body that holds it.
        if (!nested) {
            out += latex_face_preamble(choose_faces(printed_characters(body_), cartridge_bytes()), uses_sans_faces(document_));
        }
        out +=
            "\\setlength{\\parindent}{0pt}\n"
            "\\setlength{\\parskip}{0pt}\n"
            // A paragraph that the usual stretch cannot break gets looser
            // lines rather than one that runs past the margin: as loose as
            // it takes, so that many lines of long words in a narrow
            // column do not add up to TeX's limit of badness, past which it
            // sets them all past the margin.
            "\\setlength{\\emergencystretch}{0.5\\linewidth}\n";
        out += fmt::format("\\TabPositions{{{}}}\n", kDefaultTabStops);
        out += kLatexTabMacros;
        if (!nested) out += kLatexLongWordBreaks;
        out += kLatexHeadFootMacros;
        latex_header_footer(preamble.page_number_position, preamble.page_number_height, out);
    }

    // The bytes of the font cartridges the document's font codes declare
    // (in its notes, headers and footers too); no bytes for a face the
    // system may hold, whose characters are not known.
    std::vector<ByteView> cartridge_bytes() {
        std::vector<std::string> names;
        collect_font_names(document_, names);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        std::vector<ByteView> bytes;
        for (const std::string& name : names) {
            std::vector<SharedFontFace> faces = font_family_faces(name);
            if (faces.empty() && installed_font_lookup_safe(name)) bytes.emplace_back();
            for (SharedFontFace& face : faces) {
                bytes.emplace_back(*face->bytes);
                cartridges_.push_back(std::move(face));
            }
        }
        return bytes;
    }
    static void collect_font_names(const Document& document, std::vector<std::string>& names) {
        for (const Element& element : document.elements) {
            if (const auto* sub = std::get_if<ek::Subdocument>(&element.kind)) {
                collect_font_names(sub->subdocument->document, names);
            } else if (const auto* format = std::get_if<ek::Format>(&element.kind)) {
                const auto* font = std::get_if<fk::Font>(&format->code->kind);
                if (font && font->name && usable_font_name(*font->name)) names.push_back(*font->name);
            }
        }
    }

    // Some font code (in the text, its notes, headers or footers) asks for
    // a face of the sans kind.
    static bool uses_sans_faces(const Document& document) {
        return std::any_of(document.elements.begin(), document.elements.end(), [](const Element& element) {
            if (const auto* sub = std::get_if<ek::Subdocument>(&element.kind)) {
                return uses_sans_faces(sub->subdocument->document);
            }
            const auto* format = std::get_if<ek::Format>(&element.kind);
            const auto* font = format ? std::get_if<fk::Font>(&format->code->kind) : nullptr;
            return font && font->name && face_kind(*font->name) == FaceKind::Sans;
        });
    }

    bool has_top_level_endnote() const {
        for (const Element& element : document_.elements) {
            if (const auto* sub = std::get_if<ek::Subdocument>(&element.kind)) {
                if (sub->subdocument->kind == SubdocumentKind::Endnote) return true;
            }
        }
        return false;
    }

    // The attribute groups cannot hold a paragraph, page or line break
    // (ulem's commands, super- and subscripts) nor a note (ulem), so they are
    // closed around such output and opened again after it, as around font
    // changes.
    void close_attributes() {
        for (std::size_t k = 0; k < stack_.size(); ++k) body_ += "}";
    }
    void reopen_attributes() {
        for (const auto& [attribute, wp] : stack_) body_ += attribute_opener(attribute);
    }

    // Writes element i (and the combining marks after it); gives the index
    // of the last element written.
    std::size_t write_element(std::size_t i) {
        const ElementKind& kind = document_.elements[i].kind;
        current_ = i;
        if (aligned_open_ && !stays_aligned(kind)) {
            if (at_aligned_point(kind)) {
                start_aligned_rest();
            } else {
                close_aligned();
            }
        }
        if (groups_suspended_ && !is_environment_code(kind) && !is_group_change(kind)) resume_groups();
        if (in_line_box_ && ends_line_box(kind)) close_line_box();
        if (!in_line_box_ && starts_line_box(kind)) open_line_box();
        return std::visit([&](const auto& value) { return write(i, value); }, kind);
    }

    // A centred or right-justified line that holds left tabs (and no other
    // tab or indent) is set in a box (see \\wplinetab), begun at its
    // first text.
    bool starts_line_box(const ElementKind& kind) const {
        if (paragraph_started_ || !tables_.column_widths.empty()) return false;
        if (justification_ != "\\Centering{}" && justification_ != "\\RaggedLeft{}") return false;
        const auto* c = std::get_if<ek::Char>(&kind);
        const bool text = (c && !is_white_space(c->scalar)) || std::holds_alternative<ek::HardSpace>(kind) ||
                          std::holds_alternative<ek::HardHyphen>(kind) || std::holds_alternative<ek::UnmappedChar>(kind);
        return text && only_left_tabs_follow();
    }
    bool only_left_tabs_follow() const {
        bool tab = false;
        for (std::size_t j = current_ + 1; j < document_.elements.size(); ++j) {
            const ElementKind& kind = document_.elements[j].kind;
            if (ends_line_box(kind) && !std::holds_alternative<ek::Format>(kind)) break;
            const auto* format = std::get_if<ek::Format>(&kind);
            if (!format) continue;
            if (const auto* code = std::get_if<fk::TabAlign>(&format->code->kind)) {
                if (!is_left_tab(*code)) return false;
                tab = true;
            } else if (!std::holds_alternative<fk::Font>(format->code->kind)) {
                return false;
            }
        }
        return tab;
    }
    // What cannot stand in a line's box: the line's end, a note, every
    // code but a font change or a left tab.
    static bool ends_line_box(const ElementKind& kind) {
        if (const auto* brk = std::get_if<ek::Break>(&kind)) return !is_soft_break(brk->kind);
        if (std::holds_alternative<ek::Subdocument>(kind) || acts_as_hard_return(kind)) return true;
        const auto* format = std::get_if<ek::Format>(&kind);
        if (!format) return false;
        const FormatKind& code = format->code->kind;
        const auto* tab = std::get_if<fk::TabAlign>(&code);
        return !std::holds_alternative<fk::Font>(code) && !(tab && is_left_tab(*tab));
    }
    void open_line_box() {
        outside_groups([&] { body_ += "\\setbox\\wplinebox=\\hbox{"; });
        in_line_box_ = true;
    }
    void close_line_box() {
        outside_groups([&] { body_ += "}\\leavevmode\\box\\wplinebox{}"; });
        in_line_box_ = false;
    }
    // A run of left tabs in a line's box: each goes on from the box's end.
    void line_box_tabs(const fk::TabAlign& first) {
        ensure_tab_stops();
        const std::size_t last = tab_run_end(document_.elements, current_, cells_are_tabs());
        for (std::size_t j = current_; j <= last; ++j) {
            if (j > current_) apply_code_at(j);
            const fk::TabAlign& tab = j == current_ ? first : *tab_code_at(document_.elements, j, cells_are_tabs());
            const std::string stop =
                tab.position == 0 && tab.auto_ ? std::string("*") : inches(from_line_start(tab.position)) + "in";
            const std::string gap = j == current_ ? std::string(tab_word_gap(document_.elements, current_)) : "1sp";
            outside_groups([&] {
                body_ += fmt::format("}}\\wplinetab{{{}}}{{{}}}\\setbox\\wplinebox=\\hbox{{\\unhbox\\wplinebox ", gap,
                                     stop);
            });
        }
        last_written_ = last;
        visible_content();
    }

    static bool is_environment_code(const ek::Format& format) {
        const FormatKind& kind = format.code->kind;
        return std::holds_alternative<fk::Columns>(kind) || std::holds_alternative<fk::TableDefinition>(kind) ||
               std::holds_alternative<fk::TableRow>(kind) || std::holds_alternative<fk::TableCell>(kind) ||
               std::holds_alternative<fk::TableOff>(kind);
    }
    static bool is_environment_code(const ElementKind& kind) {
        const auto* format = std::get_if<ek::Format>(&kind);
        return format && is_environment_code(*format);
    }
    // Font and attribute changes met while the groups are closed across a
    // table or column code only change what the next cell (or the text
    // after the environment) opens: between a row's start and its first
    // cell nothing may stand before \multicolumn.
    static bool is_group_change(const ElementKind& kind) {
        if (std::holds_alternative<ek::Attribute>(kind)) return true;
        const auto* format = std::get_if<ek::Format>(&kind);
        return format && std::holds_alternative<fk::Font>(format->code->kind);
    }
    // A table is open and none of its cells: text written now would stand
    // between a row's start and its first cell.
    bool between_row_and_cell() const { return !tables_.column_widths.empty() && !tables_.cell_open; }
    // Closes the open groups before output that cannot stand inside them,
    // to be opened again by resume_groups().
    void suspend_groups() {
        if (groups_suspended_) return;
        close_attributes();
        if (font_group_) body_ += "}";
        groups_suspended_ = true;
    }
    void resume_groups() {
        groups_suspended_ = false;
        if (font_group_) body_ += font_opener_;
        reopen_attributes();
    }

    char32_t combining_at(std::size_t i) const {
        if (i >= document_.elements.size()) return 0;
        const auto* c = std::get_if<ek::Char>(&document_.elements[i].kind);
        return c && is_combining_mark(c->scalar) ? c->scalar : 0;
    }

    bool space_at(std::size_t i) const {
        if (i >= document_.elements.size()) return false;
        const auto* c = std::get_if<ek::Char>(&document_.elements[i].kind);
        return c && c->scalar == ' ';
    }

    std::size_t write(std::size_t i, const ek::Char& value) {
        const char32_t c = value.scalar;
        std::size_t last = i;
        std::string marks;
        while (char32_t mark = combining_at(last + 1)) {
            append_utf8(marks, mark);
            ++last;
        }
        if (marks.empty() && c == kPageNumberCharacter && page_numbers_) {
            body_ += "\\thepage{}";
            visible_content();
            return last;
        }
        if (marks.empty() && is_control_char(c)) {
            // Nothing visible is written (a tab stands as a space, which
            // starts no line), so the line stays as empty as it was.
            if (c == '\t') body_ += ' ';
            return last;
        }
        if (c == ' ' && marks.empty() && typewriter_ && (!paragraph_started_ || space_at(i - 1) || space_at(i + 1))) {
            // In a typewriter face spaces line up columns: each of a run,
            // and those that start a line, keeps its width.
            body_ += "\\ ";
            visible_content();
            return last;
        }
        if (c < 128 && marks.empty()) {
            append_escaped_ascii(body_, c);
            line_content_ = true;
            // TeX drops a space between paragraphs.
            if (c != ' ') paragraph_started_ = true;
            return last;
        }
        // A character outside ASCII, or one carrying combining marks, is set
        // in the main face when it has the character and else in the first
        // fallback face that does (the preamble's list); an emoji goes in a
        // group with the colour face.
        const bool emoji = is_emoji_scalar(c);
        if (emoji) body_ += "{\\wpemoji ";
        if (c < 128) {
            if (c == '\t') {
                body_ += ' ';
            } else if (!is_control_char(c)) {
                append_escaped_ascii(body_, c);
            }
        } else if (!is_control_char(c)) {
            const bool scalar = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
            if (scalar && c != 0xFFFD) {
                append_utf8(body_, c);
            } else {
                body_ += kReplacementCharacter;
            }
        }
        body_ += marks;
        if (emoji) body_ += "}";
        line_content_ = true;
        paragraph_started_ = true;
        return last;
    }

    std::size_t write(std::size_t i, const ek::Break& value) {
        switch (value.kind) {
            case BreakKind::SoftReturn:
            case BreakKind::SoftPage:
                // Where the program that wrote the file wrapped the line or
                // broke the page: a space, the lines and pages break where
                // TeX breaks them.
                return write(i, ek::Char{U' '});
            case BreakKind::HardPage:
                end_centring();
                leave_table();
                close_attributes();
                if (line_content_) body_ += "\\par\n";
                body_ += "\\newpage\n";
                reopen_attributes();
                break;
            case BreakKind::HardReturn:
                end_centring();
                close_attributes();
                if (!line_content_) body_ += "\\mbox{}";
                body_ += "\\par\n";
                body_ += std::exchange(deferred_line_format_, {});
                take_deferred_justification();
                if (std::exchange(margins_deferred_, false)) {
                    // Set outside the font group, which a later font change
                    // ends.
                    if (font_group_) body_ += "}";
                    end_indent();
                    if (font_group_) body_ += font_opener_;
                } else {
                    end_indent();
                }
                if (running_.leading != 0) {
                    body_ += fmt::format("\\vspace*{{{}in}}\n", inches(running_.leading));
                }
                reopen_attributes();
                break;
        }
        line_content_ = false;
        paragraph_started_ = false;
        return i;
    }

    // Ends an indent after a paragraph: the margins go back to what the
    // justification in force sets (ragged setting lives in the same skips
    // an indent changes).
    void end_indent() {
        if (justification_.empty()) {
            // \relax ends the glue assignment: a paragraph starting with
            // "plus" or "minus" is text, not a stretch.
            if (margin_shift() == std::pair<double, double>{0, 0}) {
                body_ += "\\leftskip=0pt\\rightskip=0pt\\relax ";
            } else {
                body_ += fmt::format("\\leftskip={}in\\rightskip={}in\\relax ", format_trimmed(margin_shift().first),
                                     format_trimmed(margin_shift().second));
            }
        } else {
            body_ += justification_;
            shift_margins();
        }
        indent_ = 0;
        right_indent_ = 0;
    }

    // How far the margins in force stand inside those of the page geometry,
    // left and right, in inches: a margin change inside a page moves the
    // lines after it by their skips, on the same page.
    std::pair<double, double> margin_shift() const {
        return {(running_.left_margin - geometry_left_) / 1200.0, (running_.right_margin - geometry_right_) / 1200.0};
    }
    // Moves the skips that a justification command has just set by the
    // margin shift.
    void shift_margins() {
        const auto [left, right] = margin_shift();
        if (left != 0) body_ += fmt::format("\\advance\\leftskip{}in\\relax ", format_trimmed(left));
        if (right != 0) body_ += fmt::format("\\advance\\rightskip{}in\\relax ", format_trimmed(right));
    }

    // A page break or a page geometry change cannot stand inside a table
    // ("Misplaced \noalign"): the table ends before it, and its next row
    // begins it again; the text after the code is kept.
    void leave_table() {
        std::string environment;
        latex_interrupt_table(tables_, environment);
        if (environment.empty()) return;
        if (font_group_ || !stack_.empty()) suspend_groups();
        body_ += environment;
        line_content_ = false;
        paragraph_started_ = false;
        if (groups_suspended_) resume_groups();
    }

    // Text that TeX typesets as soon as it meets it, between paragraphs too.
    void visible_content() {
        line_content_ = true;
        paragraph_started_ = true;
    }

    std::size_t write(std::size_t i, const ek::HardSpace&) {
        body_ += "~";
        visible_content();
        return i;
    }
    std::size_t write(std::size_t i, const ek::HardHyphen&) {
        body_ += "\\mbox{-}";
        visible_content();
        return i;
    }
    std::size_t write(std::size_t i, const ek::SoftHyphen&) {
        body_ += "\\-";
        return i;
    }

    std::size_t write(std::size_t i, const ek::Attribute& value) {
        const std::uint8_t attribute = value.attribute;
        if (groups_suspended_ || between_row_and_cell()) {
            // Nothing is open: only the stack changes, and the next cell
            // opens what it then holds.
            suspend_groups();
            if (value.on) {
                stack_.emplace_back(attribute, value.wp_attribute);
            } else if (auto match = attribute_match(value); match < stack_.size()) {
                stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(match));
            }
            return i;
        }
        if (value.on) {
            body_ += attribute_opener(attribute);
            stack_.emplace_back(attribute, value.wp_attribute);
            return i;
        }
        if (const std::size_t pos = attribute_match(value); pos < stack_.size()) {
            const std::size_t above = stack_.size() - pos - 1;
            for (std::size_t k = 0; k < above + 1; ++k) body_ += "}";
            std::vector<std::pair<std::uint8_t, std::uint8_t>> reopen(
                stack_.begin() + static_cast<std::ptrdiff_t>(pos + 1), stack_.end());
            stack_.resize(pos);
            for (const auto& entry : reopen) {
                body_ += attribute_opener(entry.first);
                stack_.push_back(entry);
            }
        }
        return i;
    }

    // The topmost stack entry an attribute-off element closes, or the stack
    // size when none does.
    std::size_t attribute_match(const ek::Attribute& value) const {
        for (std::size_t pos = stack_.size(); pos-- > 0;) {
            const auto& [a, wp] = stack_[pos];
            if (a != value.attribute) continue;
            if (value.attribute != text_attribute_number(TextAttribute::Other) || wp == value.wp_attribute) return pos;
        }
        return stack_.size();
    }

    std::size_t write(std::size_t i, const ek::Equation& value) {
        // The equation writer escapes every text it meets, retained LaTeX
        // included: an equation never runs as LaTeX.
        body_ += "\\(\\displaystyle ";
        std::string math;
        write_equation_latex(equation_from_source(*value.source).root, math);
        append_without_controls(body_, math);
        body_ += "\\)";
        visible_content();
        return i;
    }

    std::size_t write(std::size_t i, const ek::Graphic& value) {
        const OriginalImage& image = *value.image;
        body_ += fmt::format("\\includegraphics[width={:.5f}in,height={:.5f}in,keepaspectratio]{{vt-image-{}.png}}",
                             image.display_width() / 1200.0, image.display_height() / 1200.0, image.key_digits());
        visible_content();
        return i;
    }

    std::size_t write(std::size_t i, const ek::UnmappedChar& value) {
        body_ += fmt::format("[WPChar {}:{}]", value.set, value.number);
        visible_content();
        return i;
    }

    std::size_t write(std::size_t i, const ek::Code& value) {
        if (acts_as_hard_return(document_.elements[i].kind)) return write(i, ek::Break{BreakKind::HardReturn});
        const Bytes& bytes = value.code->bytes;
        if (page_numbers_ && bytes.size() == 1 && bytes[0] == kPageNumberCharacter) {
            body_ += "\\thepage{}";
            visible_content();
        }
        return i;
    }

    std::size_t write(std::size_t i, const ek::Subdocument& value) {
        const Subdocument& sub = *value.subdocument;
        const std::string text = export_subdocument_latex(sub);
        if (is_note(sub.kind)) {
            close_attributes();
            body_ += fmt::format("\\{}[{}]{{{}}}", sub.kind == SubdocumentKind::Footnote ? "footnote" : "endnote",
                                 sub.note_number, text);
            reopen_attributes();
            visible_content();
            return i;
        }
        slots_[static_cast<std::size_t>(sub.kind)] = HeaderSlot{sub.occurrence, text};
        outside_groups([&] { page_style(); });
        return i;
    }

    // The headers and footers in force, with the page number in the centre
    // of the head or foot when it prints there. Odd and even pages tell
    // their texts apart by the page's number (the pages are one-sided).
    void page_style() {
        body_ += "\\pagestyle{fancy}\\renewcommand{\\headrulewidth}{0pt}\\renewcommand{\\footrulewidth}{0pt}\n";
        body_ += fmt::format("\\fancyhead[C]{{{}}}\n", odd_even_boxes("\\wpheadbox", 0));
        body_ += fmt::format("\\fancyfoot[C]{{{}}}\n", odd_even_boxes("\\wpfootbox", 2));
        head_foot_room();
    }
    std::string odd_even_boxes(std::string_view box, std::size_t first) const {
        const std::string odd = header_text(first, 2);
        const std::string even = header_text(first, 4);
        if (odd == even) return fmt::format("{}{{{}}}", box, odd);
        return fmt::format("\\ifodd\\value{{page}}{0}{{{1}}}\\else{0}{{{2}}}\\fi", box, odd, even);
    }
    // Makes room in the page for the head and foot as they print now: the
    // headers' and footers' texts, or a line for a page number at a side.
    void head_foot_room() {
        const auto with_number = [&](std::string text, bool top) {
            const PageNumberPlace::Kind place = number_place_.kind();
            const bool side = top ? place == PageNumberPlace::TopLeft || place == PageNumberPlace::TopRight ||
                                        place == PageNumberPlace::AlternatingTop
                                  : place == PageNumberPlace::BottomLeft || place == PageNumberPlace::BottomRight ||
                                        place == PageNumberPlace::AlternatingBottom;
            if (text.empty() && side) text = latex_page_number_text(number_height_);
            return text;
        };
        body_ += fmt::format("\\wpheadfoot{{{}}}{{{}}}{{{}}}{{{}}}\n", with_number(header_text(0, 2), true),
                             with_number(header_text(0, 4), true), with_number(header_text(2, 2), false),
                             with_number(header_text(2, 4), false));
    }

    // Page styles, headers and footers are set by local assignments: inside
    // a font or attribute group they would end with the group, and the
    // later pages would lose them. Every open group closes around them.
    template <typename Write>
    void outside_groups(Write&& write) {
        if (groups_suspended_) {
            write();
            return;
        }
        close_attributes();
        if (font_group_) body_ += "}";
        write();
        if (font_group_) body_ += font_opener_;
        reopen_attributes();
    }

    // The text of the header (first 0) or footer (first 2) lines on the
    // pages of a mask.
    std::string header_text(std::size_t first, std::uint8_t mask) const {
        std::string text = slot_text(first, mask);
        const auto centre = first == 0 ? PageNumberPlace::TopCenter : PageNumberPlace::BottomCenter;
        if (number_place_.kind() != centre) return text;
        // The number stands on a line of its own, above a header and below
        // a footer.
        const std::string number = "{\\centering " + latex_page_number_text(number_height_) + "\\par}";
        if (text.empty()) return number;
        return first == 0 ? number + text : text + "\\par " + number;
    }
    std::string slot_text(std::size_t first, std::uint8_t mask) const {
        std::string text;
        for (std::size_t s = first; s < first + 2; ++s) {
            const auto& slot = slots_[s];
            if (!slot || !(slot->occurrence == 1 || (slot->occurrence & mask) != 0)) continue;
            if (!text.empty()) text += "\\par ";
            text += slot->text;
        }
        return text;
    }

    std::size_t write(std::size_t i, const ek::Format& value) {
        const FormatCode& code = *value.code;
        apply_format_code(running_, code);
        // Outside a defined table (a WP 6.x table, whose definition is not
        // read) a row is a line of its own with its cells apart as at tabs.
        if (tables_.column_widths.empty() && tables_.interrupted_widths.empty()) {
            if (ends_table_row(code.kind) && line_content_) return write(i, ek::Break{BreakKind::HardReturn});
            if (const fk::TabAlign* tab = cell_tab(code.kind)) {
                last_written_ = i;
                write_format(*tab, false);
                return last_written_;
            }
        }
        if (is_environment_code(value)) {
            // Table cells and the column and table environments cannot cut
            // through a group: the font and attribute groups close before
            // them and open again inside the next cell, or after the
            // environment; never between a row's start and its first cell.
            // A code that changes no environment (a cell or row outside a
            // table, columns switched off while none are open) writes nothing.
            std::string environment;
            latex_table_column_code(tables_, code.kind, running_, environment);
            if (!environment.empty() && (font_group_ || !stack_.empty())) suspend_groups();
            if (!environment.empty()) paragraph_started_ = false;
            body_ += environment;
            if (groups_suspended_ && (tables_.column_widths.empty() || tables_.cell_open)) resume_groups();
        }
        const bool leading = i < leading_run_;
        last_written_ = i;
        std::visit([&](const auto& kind) { write_format(kind, leading); }, code.kind);
        return last_written_;
    }

    void write_format(const fk::ColumnDefinition&, bool) {}
    void write_format(const fk::Columns&, bool) {}
    void write_format(const fk::TableDefinition&, bool) {}
    void write_format(const fk::TableRow&, bool) {}
    void write_format(const fk::TableCell&, bool) {}
    void write_format(const fk::TableOff&, bool) {}
    void write_format(const fk::UnderlineMode&, bool) {}
    void write_format(const fk::Leading&, bool) {}

    void write_format(const fk::WidowOrphan& code, bool) {
        body_ += code.on ? "\\widowpenalty=10000\\clubpenalty=10000 " : "\\widowpenalty=0\\clubpenalty=0 ";
    }
    void write_format(const fk::EndIndent&, bool) {
        close_attributes();
        body_ += "\\par";
        end_indent();
        reopen_attributes();
        line_content_ = false;
        paragraph_started_ = false;
    }
    void write_format(const fk::LineHeight& code, bool) {
        if (code.height != 0) {
            line_format(fmt::format("\\setlength{{\\baselineskip}}{{{}in}}", inches(code.height)));
        }
    }
    // The geometry line of the margins in force.
    void new_geometry() {
        geometry_left_ = running_.left_margin;
        geometry_right_ = running_.right_margin;
        geometry_top_ = running_.top_margin;
        geometry_bottom_ = running_.bottom_margin;
        body_ +=
            fmt::format("\\newgeometry{{left={}in,right={}in,top={}in,bottom={}in}}\n", inches(running_.left_margin),
                        inches(running_.right_margin), inches(running_.top_margin), inches(running_.bottom_margin));
    }

    // New left and right margins take effect from the next line: the
    // paragraph ends and the lines after it move by their skips.
    void write_format(const fk::LeftRightMargins&, bool leading) {
        if (leading) {
            geometry_left_ = running_.left_margin;
            geometry_right_ = running_.right_margin;
            return;
        }
        if (tables_.column_widths.empty() && at_paragraph_end()) {
            // The paragraph's hard return moves the lines after it.
            margins_deferred_ = true;
            return;
        }
        leave_table();
        close_attributes();
        if (line_content_) body_ += "\\par\n";
        reopen_attributes();
        outside_groups([&] { end_indent(); });
        line_content_ = false;
        paragraph_started_ = false;
    }
    // New top and bottom margins take effect on the page the next line
    // starts, never by starting a page: at once when nothing stands on the
    // current page yet, else from the next page (the current one keeps the
    // margins it was begun with). The head and foot move with the body.
    void write_format(const fk::TopBottomMargins&, bool leading) {
        const double top = (running_.top_margin - geometry_top_) / 1200.0;
        const double bottom = (running_.bottom_margin - geometry_bottom_) / 1200.0;
        geometry_top_ = running_.top_margin;
        geometry_bottom_ = running_.bottom_margin;
        // A header, footer or note changes no page: its text is set again
        // on every page it prints on.
        if (leading || nested_ || (top == 0 && bottom == 0)) return;
        const std::string change = fmt::format(
            "\\global\\advance\\topmargin{0}in\\global\\advance\\textheight-{0}in\\global\\advance\\textheight-{1}in"
            "\\global\\csname @colht\\endcsname\\textheight\\global\\csname @colroom\\endcsname\\textheight"
            "\\global\\vsize\\textheight",
            format_trimmed(top), format_trimmed(bottom));
        outside_groups([&] {
            body_ += fmt::format("\\ifdim\\pagegoal=\\maxdimen{0}\\else\\AddToHookNext{{shipout/after}}{{{0}}}\\fi{{}}",
                                 change);
        });
    }
    void write_format(const fk::LineSpacing& code, bool) {
        // \setstretch would select the class's normal size again; the
        // size in force stays.
        line_format(fmt::format("\\linespread{{{}}}\\selectfont{{}}", format_trimmed(code.spacing / 256.0)));
    }
    // The tabs after it read the new stops (see ensure_tab_stops).
    void write_format(const fk::TabSet&, bool) {}
    void write_format(const fk::Justification& code, bool) {
        switch (code.justification.kind()) {
            case JustificationValue::Left: justify("\\RaggedRight{}"); break;
            case JustificationValue::Full: justify("\\justifying{}"); break;
            case JustificationValue::Center: justify("\\Centering{}"); break;
            case JustificationValue::Right:
            case JustificationValue::Decimal: justify("\\RaggedLeft{}"); break;
            case JustificationValue::Unknown: break;
        }
    }
    // TeX sets a paragraph's lines with the spacing in force when it ends:
    // a change met at its end takes effect from the next paragraph.
    void line_format(const std::string& command) {
        if (at_paragraph_end()) {
            deferred_line_format_ += command;
        } else {
            body_ += command;
        }
    }
    // The code being written follows the paragraph's text, and nothing
    // more stands on the line before its hard return.
    bool at_paragraph_end() const { return paragraph_started_ && ends_paragraph_next(); }
    void justify(std::string_view command) {
        if (at_paragraph_end()) {
            // TeX sets a paragraph's shape when it ends: a change met at
            // its end takes effect from the next paragraph.
            deferred_justification_ = command;
            return;
        }
        deferred_justification_.reset();
        body_ += command;
        // Full justification takes the paragraph indent the class had when
        // ragged2e was loaded; lines start at the margin.
        if (command == "\\justifying{}") body_ += "\\parindent=0pt\\relax ";
        shift_margins();
        // Full justification is what zero skips give.
        justification_ = command == "\\justifying{}" ? std::string() : std::string(command);
    }
    // Nothing but codes that set nothing on the line stands between the
    // element being written and the paragraph's hard return.
    bool ends_paragraph_next() const {
        for (std::size_t j = current_ + 1; j < document_.elements.size(); ++j) {
            const ElementKind& kind = document_.elements[j].kind;
            if (acts_as_hard_return(kind)) return true;
            if (std::holds_alternative<ek::Attribute>(kind) || std::holds_alternative<ek::Code>(kind)) continue;
            const auto* format = std::get_if<ek::Format>(&kind);
            if (format && sets_nothing_on_the_line(format->code->kind)) continue;
            return false;
        }
        return false;
    }
    static bool sets_nothing_on_the_line(const FormatKind& code) {
        return std::holds_alternative<fk::Justification>(code) ||
               std::holds_alternative<fk::RightJustification>(code) || std::holds_alternative<fk::Font>(code) ||
               std::holds_alternative<fk::LineSpacing>(code) || std::holds_alternative<fk::LineHeight>(code) ||
               std::holds_alternative<fk::Leading>(code) || std::holds_alternative<fk::TabSet>(code) ||
               std::holds_alternative<fk::LeftRightMargins>(code) ||
               std::holds_alternative<fk::TopBottomMargins>(code) || std::holds_alternative<fk::WidowOrphan>(code) ||
               std::holds_alternative<fk::UnderlineMode>(code) ||
               std::holds_alternative<fk::PageNumberPosition>(code) ||
               std::holds_alternative<fk::ColumnDefinition>(code);
    }
    // After a paragraph's end: the justification met at its end starts.
    void take_deferred_justification() {
        if (!deferred_justification_) return;
        const std::string command = std::move(*deferred_justification_);
        deferred_justification_.reset();
        if (command == "\\justifying{}") {
            body_ += "\\justifying{}\\parindent=0pt\\relax ";
            justification_.clear();
        } else {
            // end_indent() writes it with the margins in force.
            justification_ = command;
        }
    }
    // A new paper starts a page with the new geometry. Like every length
    // the page takes (the paper, the margins, the head's room), it is set
    // outside the font and attribute groups, which would take it back.
    void write_format(const fk::PaperSize& code, bool leading) {
        if (leading) return;
        leave_table();
        close_attributes();
        if (line_content_) body_ += "\\par\n";
        if (font_group_) body_ += "}";
        body_ += "\\clearpage\n";
        body_ += fmt::format("\\setlength{{\\paperwidth}}{{{}in}}\n", inches(code.width));
        body_ += fmt::format("\\setlength{{\\paperheight}}{{{}in}}\n", inches(code.height));
        body_ += fmt::format("\\pagewidth={}in\\pageheight={}in\n", inches(code.width), inches(code.height));
        const bool shifted = margin_shift() != std::pair<double, double>{0, 0};
        new_geometry();
        if (shifted) end_indent();
        if (!nested_) {
            body_ += "\\wpheadfootreset\n";
            if (head_or_foot_in_force()) head_foot_room();
        }
        if (font_group_) body_ += font_opener_;
        reopen_attributes();
        line_content_ = false;
        paragraph_started_ = false;
    }
    bool head_or_foot_in_force() const {
        const PageNumberPlace::Kind place = number_place_.kind();
        return (place != PageNumberPlace::None && place != PageNumberPlace::Unknown) ||
               std::any_of(slots_.begin(), slots_.end(), [](const auto& slot) { return slot.has_value(); });
    }
    // The number moves to its new place; the headers and footers stay.
    void write_format(const fk::PageNumberPosition& code, bool leading) {
        if (leading || code.position.kind() == PageNumberPlace::Unknown) return;
        number_place_ = code.position;
        number_height_ = code.height;
        outside_groups([&] {
            latex_page_number_sides(code.position, code.height, body_);
            const bool headers =
                std::any_of(slots_.begin(), slots_.end(), [](const auto& slot) { return slot.has_value(); });
            if (code.position.kind() == PageNumberPlace::None && !headers) {
                body_ += "\\pagestyle{empty}\n";
            } else {
                page_style();
            }
        });
    }
    void write_format(const fk::Font& code, bool) {
        typewriter_ = code.name && face_kind(*code.name) == FaceKind::Mono;
        if (groups_suspended_ || between_row_and_cell()) {
            // Nothing is open: the next cell opens the new font group.
            suspend_groups();
            font_opener_ = font_opener(code);
            font_group_ = true;
            return;
        }
        close_attributes();
        if (font_group_) body_ += "}";
        font_opener_ = font_opener(code);
        body_ += font_opener_;
        reopen_attributes();
        font_group_ = true;
    }
    // The text that opens the group of a font change.
    std::string font_opener(const fk::Font& code) const {
        std::string out = "{";
        if (code.name) out += latex_face_selection(*code.name);
        if (code.flags & 0x08) out += "\\itshape{}";
        if (code.flags & 0x80) out += "\\bfseries{}";
        if (code.size != 0) {
            const double size = code.size / 50.0;
            const double baseline =
                running_.line_height && *running_.line_height != 0 ? *running_.line_height * 72.0 / 1200.0 : size * 1.2;
            out += fmt::format("\\fontsize{{{}bp}}{{{}bp}}\\selectfont{{}}", format_trimmed(size, 3),
                               format_trimmed(baseline, 3));
        }
        return out;
    }
    // Elements that stay in the text an aligning tab ends at its stop: the
    // text up to the alignment character, the next tab or the line's end.
    bool stays_aligned(const ElementKind& kind) const {
        if (const auto* c = std::get_if<ek::Char>(&kind)) {
            return c->scalar != '\t' && !(aligned_at_character_ && c->scalar == kAlignmentCharacter);
        }
        if (const auto* format = std::get_if<ek::Format>(&kind)) {
            return std::holds_alternative<fk::Font>(format->code->kind);
        }
        if (std::holds_alternative<ek::Code>(kind)) return !acts_as_hard_return(kind);
        return std::holds_alternative<ek::HardSpace>(kind) || std::holds_alternative<ek::HardHyphen>(kind) ||
               std::holds_alternative<ek::SoftHyphen>(kind) || std::holds_alternative<ek::Attribute>(kind) ||
               std::holds_alternative<ek::UnmappedChar>(kind) || std::holds_alternative<ek::Equation>(kind);
    }
    // The aligned text of a right, decimal or centre tab stands in a box
    // measured first (see \\wpalign), a decimal tab's text from its point
    // in a second one.
    // Centred text followed by a tab stands in a box measured first, centred
    // on its position (or right after the text before it, where that
    // reaches further): the tab then goes on from its end.
    void close_aligned() {
        if (!aligned_open_) return;
        aligned_open_ = false;
        outside_groups([&] {
            body_ += "}";
            if (!centred_on_.empty()) {
                body_ += latex_centred_box(centred_on_, centred_after_text_);
                centred_on_.clear();
            } else if (aligned_) {
                body_ += latex_aligned_text(aligned_->stop, aligned_->centred, aligned_->leaders, aligned_->gap);
            }
        });
        aligned_.reset();
    }
    // A decimal tab's point: the text from it on stands in the second box.
    bool at_aligned_point(const ElementKind& kind) const {
        const auto* c = std::get_if<ek::Char>(&kind);
        return aligned_ && aligned_at_character_ && c && c->scalar == kAlignmentCharacter;
    }
    void start_aligned_rest() {
        outside_groups([&] { body_ += "}\\setbox\\wprestbox=\\hbox{"; });
        aligned_at_character_ = false;
    }
    // Opens the box of a tab's aligned text.
    void open_aligned(std::string stop, bool centred, bool leaders, bool at_point) {
        outside_groups([&] { body_ += "\\setbox\\wprestbox=\\hbox{}\\setbox\\wpalignbox=\\hbox{"; });
        aligned_ = AlignedText{std::move(stop), centred, leaders, std::string(tab_word_gap(document_.elements, current_))};
        aligned_open_ = true;
        aligned_at_character_ = at_point;
        visible_content();
    }
    // A hard return or page break ends a centred line as its end code would.
    void end_centring() {
        if (pending_alignment_ == 3) body_ += "\\hfill\\mbox{}";
        pending_alignment_ = 255;
    }
    // A position (1/1200 inch from the page's edge) from the start of the
    // current line: the left margin and the indent.
    std::uint16_t from_line_start(std::uint16_t position) const {
        return saturating_sub(saturating_sub(position, running_.left_margin), indent_);
    }
    // Outside a defined table a cell code after a row's first stands for a
    // tab.
    bool cells_are_tabs() const { return tables_.column_widths.empty() && tables_.interrupted_widths.empty(); }

    void write_centre(const fk::TabAlign& code) {
        if (right_text_follows_centre(document_.elements, current_, running_)) {
            outside_groups([&] {
                body_ += "\\leavevmode\\rlap{\\makebox[\\dimexpr\\linewidth-\\leftskip-\\rightskip\\relax][c]{";
            });
            centred_over_line_ = true;
            visible_content();
            return;
        }
        if (tab_later_on_line(document_.elements, current_)) {
            // A tab goes on from where the centred text ends: it stands in
            // a box until its end code, the tab or the line's end.
            centred_on_ = code.margins ? std::string(kLatexLineCentre) : inches(from_line_start(code.position)) + "in";
            centred_after_text_ = paragraph_started_;
            outside_groups([&] { body_ += "\\setbox0=\\hbox{"; });
            aligned_open_ = true;
            aligned_at_character_ = false;
            visible_content();
            return;
        }
        // A centre code (between the margins, or at no position) centres on
        // the line's middle.
        const bool on_line = code.margins || code.position == 0;
        if (paragraph_started_ || !on_line) {
            // Centred on its stop, after the text before it.
            open_aligned(on_line ? std::string(kLatexLineCentre) : inches(from_line_start(code.position)) + "in", true,
                         false, false);
            return;
        }
        body_ += "\\hfill{}";
        paragraph_started_ = true;
        pending_alignment_ = 3;
    }

    void write_format(const fk::TabAlign& code, bool) {
        if (in_line_box_ && is_left_tab(code)) {
            line_box_tabs(code);
            return;
        }
        switch (code.align_type) {
            case 3: write_centre(code); return;
            case 2:
                body_ += fmt::format("\\hspace*{{-{}in}}", inches(saturating_sub(running_.left_margin, code.position)));
                paragraph_started_ = true;
                return;
            case 0:
            case 1: break;
            default: return;
        }
        if (flush_right_after_centre_ ||
            (code.right && code.position >= saturating_sub(running_.paper_width, running_.right_margin))) {
            flush_right_after_centre_ = false;
            // Flush right: the text up to the end of the line ends at the
            // right margin. The glue outranks the paragraph's closing fill,
            // so the text is not centred instead; leaders fill it.
            close_attributes();
            body_ += latex_flush_right(code.bit4);
            reopen_attributes();
            visible_content();
            pending_alignment_ = 255;
            return;
        }
        if (code.align_type == 1 || code.right) {
            // The text after an align or right tab ends at the stop: an
            // align tab's up to the alignment character.
            open_aligned(inches(from_line_start(code.position)) + "in", false, code.bit4,
                         code.align_type == 1 && !code.right);
            pending_alignment_ = code.align_type == 1 ? 1 : 255;
            return;
        }
        if (code.bit4 || !leading_tab(code)) tab_run(code);
        visible_content();
        pending_alignment_ = 255;
    }
    // A left tab at the start of a line: the tab package finds no stop
    // there (it takes the stop at the margin). At the very start of a
    // paragraph its tab can overlap the line above (after a tall one), so
    // the line starts at the stop, known here, with a plain space of that
    // width, and so does an automatic tab after such tabs only. False for a
    // tab after text, and where no stop of the tab set is left on the line.
    bool leading_tab(const fk::TabAlign& code) {
        const bool automatic = code.position == 0 && code.auto_;
        const bool after_tabs = automatic && body_.size() == leading_tabs_end_;
        if (paragraph_started_ && !after_tabs) return false;
        const std::uint16_t from = after_tabs ? leading_tabs_at_ : indent_;
        const std::uint16_t stop =
            automatic ? next_tab_stop(running_, from) : saturating_sub(code.position, running_.left_margin);
        if (automatic && stop == 0) return false;
        body_ += fmt::format("\\hspace*{{{}in}}", inches(saturating_sub(stop, from)));
        paragraph_started_ = true;
        if (automatic) {
            leading_tabs_end_ = body_.size();
            leading_tabs_at_ = stop;
        }
        return true;
    }
    // A run of left tabs (the tabs that follow one another with the same
    // leaders) as one move to the last one's stop, from where TeX ends the
    // text before it. Underline and strike-out draw their lines under the
    // gap; dot leaders fill it, outside their groups.
    void tab_run(const fk::TabAlign& first) {
        const bool cells = cells_are_tabs();
        const bool dots = first.bit4;
        const std::size_t last = tab_run_end(document_.elements, current_, cells);
        std::string stops;
        for (std::size_t j = current_; j <= last; ++j) {
            if (j > current_) apply_code_at(j);
            const fk::TabAlign& tab = j == current_ ? first : *tab_code_at(document_.elements, j, cells);
            if (!stops.empty()) stops += ',';
            stops += tab.position == 0 && tab.auto_ ? std::string("*") : inches(from_line_start(tab.position)) + "in";
        }
        const bool lines = !dots && std::any_of(stack_.begin(), stack_.end(), [](const auto& entry) {
            return draws_line(text_attribute(entry.first));
        });
        if (dots || lines) close_attributes();
        ensure_tab_stops();
        std::vector<std::string_view> lines_over_gap;
        for (const auto& [attribute, wp] : stack_) {
            if (draws_line(text_attribute(attribute))) lines_over_gap.push_back(attribute_opener(attribute));
        }
        const bool single_word = single_word_to_line_end(document_.elements, last + 1);
        // A page number after the run stays on the line of the text before.
        if (single_word && paragraph_started_) body_ += "\\wpkeep{" + plain_word_latex(last + 1) + "}";
        body_ += latex_tab_run(tab_word_gap(document_.elements, current_), stops, single_word, dots, lines_over_gap);
        if (dots || lines) reopen_attributes();
        last_written_ = last;
        paragraph_started_ = true;
    }
    // The characters of the word from element i on as LaTeX text, without
    // its attributes or font changes: what measures its width.
    std::string plain_word_latex(std::size_t i) const {
        std::string out;
        for (std::size_t j = i; j < document_.elements.size(); ++j) {
            const ElementKind& kind = document_.elements[j].kind;
            const auto* c = std::get_if<ek::Char>(&kind);
            if (c && is_white_space(c->scalar)) {
                if (!out.empty()) break;
                continue;
            }
            if (c && c->scalar < 128) {
                if (!is_control_char(c->scalar)) append_escaped_ascii(out, c->scalar);
            } else if (c && c->scalar <= 0x10FFFF && (c->scalar < 0xD800 || c->scalar > 0xDFFF) && c->scalar != 0xFFFD) {
                append_utf8(out, c->scalar);
            } else if (std::holds_alternative<ek::HardHyphen>(kind)) {
                out += '-';
            } else if (!std::holds_alternative<ek::Attribute>(kind) && !std::holds_alternative<ek::Code>(kind) &&
                       !is_group_change(kind)) {
                break;
            }
        }
        return out;
    }
    static bool draws_line(TextAttribute attribute) {
        return attribute == TextAttribute::Underline || attribute == TextAttribute::DoubleUnderline ||
               attribute == TextAttribute::Strikeout;
    }
    // TeX's tab list as the tab set in force, the margin and the indent
    // give it, written before a tab that reads it where it differs from
    // what TeX holds. The main text's list outlives the groups it is set
    // in; a note's or header's stays inside it, and is written each time.
    void ensure_tab_stops() {
        std::string stops = latex_tab_stop_list(running_, indent_);
        if (!nested_ && stops == written_stops_) return;
        body_ += (nested_ ? "\\TabPositions{" : "\\wpstops{") + stops + "}";
        written_stops_ = std::move(stops);
    }
    void apply_code_at(std::size_t j) {
        if (const auto* format = std::get_if<ek::Format>(&document_.elements[j].kind)) {
            apply_format_code(running_, *format->code);
        }
    }

    // A tab to a stop (a length from the line's start). Underline and
    // strike-out groups, inside which the tab package does nothing, are
    // closed around it.
    void tab_to(const std::string& stop) {
        const bool lines = std::any_of(stack_.begin(), stack_.end(),
                                       [](const auto& entry) { return draws_line(text_attribute(entry.first)); });
        if (lines) close_attributes();
        body_ += fmt::format("\\tabto{{{}}}", stop);
        if (lines) reopen_attributes();
    }
    // Dot leaders from the text before them to a stop (a length from the
    // line's start), on the same line: the tab package first goes to where
    // that text ends, then the leaders reach the stop (a stop left of the
    // text gets none). Leaders cannot stand inside ulem's underline and
    // strike-out groups.
    void leaders_to(const std::string& stop) {
        close_attributes();
        body_ += latex_leaders_to(stop);
        reopen_attributes();
        paragraph_started_ = true;
    }
    // Dot leaders at the start of a line, from where it starts (`from`) to
    // the indent's stop, both 1/1200 inch from the left margin: the first
    // line already starts at the stop, so they reach back from there.
    // Leaders cannot stand inside ulem's underline and strike-out groups.
    void leading_leaders(std::uint16_t from, std::uint16_t stop) {
        if (stop <= from) return;
        close_attributes();
        body_ += latex_leaders_back(inches(stop - from) + "in");
        reopen_attributes();
        paragraph_started_ = true;
    }
    void write_format(const fk::Indent& code, bool) {
        const bool after_text = paragraph_started_;
        const std::uint16_t stop = saturating_sub(code.position, running_.left_margin);
        if (after_text) {
            // Text already stands on the line ("1." before the indent): it
            // stays where it is, the rest of the line moves to the stop and
            // the paragraph's later lines hang there. Dot leaders end at the
            // stop, as before a tab: the tab package measures the text
            // before them as the line holds it before the hanging indent.
            const std::string amount = inches(saturating_sub(stop, indent_)) + "in";
            const std::string hang =
                fmt::format("\\hangindent={}in\\hangafter=1\\relax ", inches(saturating_sub(stop, indent_)));
            if (code.bit4) {
                leaders_to(amount);
                body_ += hang;
            } else {
                body_ += hang;
                tab_to(amount);
            }
        } else {
            const std::uint16_t from = indent_;
            indent_skip("\\leftskip", justification_ == "\\Centering{}" || justification_ == "\\RaggedLeft{}", stop,
                        indent_);
            if (code.bit4) leading_leaders(from, stop);
        }
        if (code.both_sides) {
            indent_skip("\\rightskip", justification_ == "\\Centering{}" || justification_ == "\\RaggedRight{}", stop,
                        right_indent_);
        }
        line_content_ = true;
    }
    // Sets a margin skip to an indent of `stop` (1/1200 inch). Where the
    // justification in force makes that skip stretch (ragged or centred
    // setting), the indent is added to it so that the stretch stays.
    void indent_skip(std::string_view skip, bool stretches, std::uint16_t stop, std::uint16_t& current) {
        if (stretches) {
            const bool back = stop < current;
            body_ += fmt::format("\\advance{}{}{}in\\relax ", skip, back ? "-" : "",
                                 inches(back ? current - stop : stop - current));
        } else {
            const auto [left, right] = margin_shift();
            body_ += fmt::format("{}={}in\\relax ", skip,
                                 format_trimmed(stop / 1200.0 + (skip == "\\leftskip" ? left : right)));
        }
        current = stop;
    }
    void write_format(const fk::EndAlign&, bool) {
        if (centred_over_line_) {
            outside_groups([&] { body_ += "}}"; });
            centred_over_line_ = false;
            flush_right_after_centre_ = true;
            pending_alignment_ = 255;
            return;
        }
        if (pending_alignment_ == 3) {
            body_ += "\\hfill\\mbox{}";
            paragraph_started_ = true;
        }
        pending_alignment_ = 255;
    }
    void write_format(const fk::RightJustification& code, bool) {
        justify(code.on ? "\\RaggedLeft{}" : "\\RaggedRight{}");
    }

    const Document& document_;
    // The cartridge faces whose bytes the faces' choice reads.
    std::vector<SharedFontFace> cartridges_;
    // Byte 2 in the text of a header or footer stands for the page number.
    bool page_numbers_ = false;
    // The text of a header, footer or note, set inside the page.
    bool nested_ = false;
    std::size_t leading_run_ = 0;
    std::string body_;
    FormatState running_;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> stack_;
    bool font_group_ = false;
    // The text that opened the font group, written again to reopen it.
    std::string font_opener_;
    // The font in force is a typewriter face.
    bool typewriter_ = false;
    // The font and attribute groups are closed across a table or column
    // code and not yet opened again.
    bool groups_suspended_ = false;
    bool line_content_ = false;
    // TeX is inside a paragraph: something typeset since the last paragraph
    // end or environment boundary. An indent and spaces mark the line as
    // having content without starting one.
    bool paragraph_started_ = false;
    std::uint8_t pending_alignment_ = 255;
    // The text after an align or right tab stands in a box ending at its
    // stop, open until the alignment character (when the tab aligns on it),
    // the next tab or the line's end.
    bool aligned_open_ = false;
    bool aligned_at_character_ = false;
    // Where the open aligned text goes (see \\wpalign): its stop, centred or
    // ending there, with dot leaders before it, and the least gap after the
    // text before it.
    struct AlignedText {
        std::string stop;
        bool centred = false;
        bool leaders = false;
        std::string gap;
    };
    std::optional<AlignedText> aligned_;
    // A centred or right-justified line with tabs is being set in its box.
    bool in_line_box_ = false;
    // Where the tabs at the start of a line end in the body, and the stop
    // they reach (1/1200 inch from the left margin).
    std::size_t leading_tabs_end_ = std::string::npos;
    std::uint16_t leading_tabs_at_ = 0;
    // The page number in force after the preamble's and the body's codes.
    PageNumberPlace number_place_;
    std::uint16_t number_height_ = 0;
    // The left and right margins of the page geometry in force, 1/1200
    // inch; margin changes inside a page move the lines from these.
    std::uint16_t geometry_left_ = 1200;
    std::uint16_t geometry_right_ = 1200;
    // The same for the top and bottom margins, which move the body of the
    // pages after a change.
    std::uint16_t geometry_top_ = 1200;
    std::uint16_t geometry_bottom_ = 1200;
    // The command of the justification in force, empty for full
    // justification (and before any justification code).
    std::string justification_;
    // A justification met at the end of a paragraph, written after it; the
    // same for line spacing and height, and for a margin change.
    std::optional<std::string> deferred_justification_;
    std::string deferred_line_format_;
    bool margins_deferred_ = false;
    // The index of the element being written, and of the last element a
    // format code's output stands for (a run of tabs is written at once).
    std::size_t current_ = 0;
    std::size_t last_written_ = 0;
    // A centred text followed on its line by text at the right margin: the
    // centred text stands in a box as wide as the line, laid over it.
    bool centred_over_line_ = false;
    bool flush_right_after_centre_ = false;
    // The tab list TeX holds (see ensure_tab_stops): the preamble's at the
    // start of the main text; not known in a note or header.
    std::string written_stops_;
    // Centred text in a box until a tab: its position from the line's start
    // (empty while there is none), and whether text stands before it.
    std::string centred_on_;
    bool centred_after_text_ = false;
    // The left indent of the current paragraph from the left margin,
    // 1/1200 inch.
    std::uint16_t indent_ = 0;
    std::uint16_t right_indent_ = 0;
    std::array<std::optional<HeaderSlot>, 4> slots_;
    LatexTableState tables_;
};

}  // namespace

std::string export_latex(const Document& document, LatexRoad road) { return LatexWriter(document).run(false, road); }

std::string export_latex_nested(const Document& document, bool header_or_footer) {
    return LatexWriter(document, header_or_footer).run(true);
}

}  // namespace vt
