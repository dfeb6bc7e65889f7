#include "export/markdown/markdown_export.hpp"

#include <algorithm>
#include <cstdint>
#include <variant>
#include <vector>

#include "base/utf8.hpp"
#include "document/model/line_breaks.hpp"
#include "export/markdown/markdown_markers.hpp"
#include "media/equation/latex/latex_writer.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {

namespace {

// Characters written behind a backslash. The closing square bracket is not
// among them: written as "\]" it would close a "\[" (an escaped opening
// bracket) as display math when read back, turning "[1]" into an equation.
constexpr bool needs_backslash(char32_t c) {
    switch (c) {
        case U'\\':
        case U'`':
        case U'*':
        case U'_':
        case U'{':
        case U'}':
        case U'[':
        case U'<':
        case U'>':
        case U'#':
        case U'$':
        case U'!': return true;
        default: return false;
    }
}

// Writes the elements, keeping the emphasis markers readable when read back
// here or by another Markdown reader: markers open just before the text they
// hold and close just after it, so white space stays outside them ("**a:**
// b", not "**a: **b"), a run with no text gets none, an attribute switched on
// inside another nests in it, and a paragraph break (an empty line) closes
// every marker, to be opened again on the text after it. White space waits
// in `pending_` until the next text decides on which side of the markers it
// goes.
class MarkdownWriter {
  public:
    std::string finish() {
        close_from(0);
        flush_pending();
        return std::move(out_);
    }

    void element(const ElementKind& kind) {
        if (is_soft_break(kind)) {
            space(U' ');
        } else if (acts_as_hard_return(kind)) {
            space(U'\n');
        } else {
            std::visit([this](const auto& payload) { write(payload); }, kind);
        }
    }

  private:
    void write(const element_kind::Char& c) {
        if (is_white_space(c.scalar)) {
            space(c.scalar);
            return;
        }
        before_text();
        // A tilde first on a line (after white space only) would open a
        // "~~~" fence when read back.
        if (needs_backslash(c.scalar) || (c.scalar == U'~' && line_start_)) out_ += '\\';
        append_utf8(out_, c.scalar);
        line_start_ = false;
    }
    void write(const element_kind::Break&) { space(U'\n'); }
    void write(const element_kind::HardSpace&) { space(U'\u00A0'); }
    void write(const element_kind::HardHyphen&) { text("\u2010"); }
    void write(const element_kind::SoftHyphen&) {}
    void write(const element_kind::Attribute& attribute) {
        if (!export_marker(attribute.attribute)) return;
        std::erase(wanted_, attribute.attribute);
        if (attribute.on) wanted_.push_back(attribute.attribute);
        kept_since_text_ = std::min(kept_since_text_, common_prefix());
    }
    void write(const element_kind::Equation& equation) {
        before_text();
        out_ += '$';
        if (auto retained = decode_latexhex(equation.preview->source)) {
            out_ += *retained;
        } else {
            write_equation_latex(equation.preview->root, out_);
        }
        out_ += '$';
        line_start_ = false;
    }
    void write(const element_kind::Graphic&) { text(kImageOmittedText); }
    void write(const element_kind::Subdocument&) {}
    void write(const element_kind::UnmappedChar&) {}
    void write(const element_kind::Format& format) {
        // A tab, left, right or aligned, separates what stands around it,
        // and so does a table cell after its row's first; a table row is a
        // line of its own.
        const FormatKind& kind = format.code->kind;
        const auto* tab = std::get_if<format_kind::TabAlign>(&kind);
        if ((tab && (tab->align_type == 0 || tab->align_type == 1)) || cell_tab(kind)) {
            space(U'\t');
        } else if (ends_table_row(kind) && !(pending_.empty() ? line_start_ : pending_.back() == '\n')) {
            space(U'\n');
        }
    }
    void write(const element_kind::Code&) {}

    void space(char32_t c) { append_utf8(pending_, c); }

    void text(std::string_view text) {
        if (text.empty()) return;
        before_text();
        out_ += text;
        line_start_ = false;
    }

    // Brings the open markers to the wanted ones around the white space
    // waiting before the next text: markers that end close before it, new
    // ones open after it.
    void before_text() {
        std::size_t keep = common_prefix();
        // A run that ended and began again over white space closes around
        // it: the space was not in the run.
        if (!pending_.empty()) keep = std::min(keep, kept_since_text_);
        if (paragraph_break_pending()) keep = 0;
        kept_since_text_ = SIZE_MAX;
        close_from(keep);
        flush_pending();
        for (std::size_t i = keep; i < wanted_.size(); ++i) {
            out_ += export_marker(wanted_[i])->opening;
            written_.push_back(wanted_[i]);
            line_start_ = false;
        }
    }

    // How many of the open markers, oldest first, are still wanted.
    std::size_t common_prefix() const {
        std::size_t keep = 0;
        while (keep < written_.size() && keep < wanted_.size() && written_[keep] == wanted_[keep]) ++keep;
        return keep;
    }

    bool paragraph_break_pending() const { return std::count(pending_.begin(), pending_.end(), '\n') >= 2; }

    void close_from(std::size_t keep) {
        while (written_.size() > keep) {
            out_ += export_marker(written_.back())->closing;
            written_.pop_back();
            line_start_ = false;
        }
    }

    void flush_pending() {
        for (const char byte : pending_) {
            out_ += byte;
            if (byte == '\n') {
                line_start_ = true;
            } else if (byte != ' ' && byte != '\t' && static_cast<unsigned char>(byte) < 0x80) {
                line_start_ = false;
            }
        }
        pending_.clear();
    }

    std::string out_;
    std::string pending_;                // white space not written yet
    std::vector<std::uint8_t> wanted_;   // the attributes on, oldest first
    std::vector<std::uint8_t> written_;  // the markers open in `out_`, oldest first
    std::size_t kept_since_text_ = SIZE_MAX;  // the fewest open markers still wanted since the last text
    bool line_start_ = true;
};

}  // namespace

std::string export_markdown(const Document& document) {
    MarkdownWriter writer;
    const std::size_t count = document.elements.size();
    for (std::size_t i = 0; i < count; ++i) writer.element(document.elements[i].kind);
    return writer.finish();
}

}  // namespace vt
