#include "export/markdown/markdown_export.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "document/model/line_breaks.hpp"
#include "document/model/subdocument_counts.hpp"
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
        if (row_open_) end_row();
        finish_header();
        // The text ends with the table: no empty line after it.
        if (gap_after_table_ && !pending_.empty() && pending_.back() == '\n') pending_.pop_back();
        close_from(0);
        flush_pending(false);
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
        before_text(c.scalar);
        // A tilde first on a line (after white space only) would open a
        // "~~~" fence when read back; a bar in a table cell would end it.
        if (needs_backslash(c.scalar) || (c.scalar == U'~' && line_start_) || (c.scalar == U'|' && row_open_))
            out_ += '\\';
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
        before_text(U'$');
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
    // A WP character with no Unicode form shows as on screen and in the
    // PDF, so the words around it stay apart; the bracket is escaped so
    // that what follows cannot make it a link.
    void write(const element_kind::UnmappedChar& c) { text(fmt::format("\\[WPChar {}:{}]", c.set, c.number)); }
    void write(const element_kind::Format& format) {
        // A tab, left, right or aligned, separates what stands around it.
        const FormatKind& kind = format.code->kind;
        const auto* tab = std::get_if<format_kind::TabAlign>(&kind);
        if (tab && (tab->align_type == 0 || tab->align_type == 1)) {
            space(U'\t');
        } else if (const auto* definition = std::get_if<format_kind::TableDefinition>(&kind)) {
            end_table();
            in_table_ = true;
            columns_ = definition->column_widths.size();
        } else if (const auto* cell = std::get_if<format_kind::TableCell>(&kind)) {
            table_cell(*cell);
        } else if (std::holds_alternative<format_kind::TableRow>(kind)) {
            // The row begins with its first cell or text.
            end_row();
            in_table_ = true;
            row_pending_ = true;
        } else if (std::holds_alternative<format_kind::TableOff>(kind)) {
            // Without a table (a WP 6.x table end on its own) it ends the
            // line, as on screen.
            if (!in_table_) {
                line_end();
            } else {
                end_table();
            }
        }
    }

    // Ends the line unless nothing stands on it yet.
    void line_end() {
        const bool ended = pending_.find('\n') != std::string::npos || out_.empty() || out_.back() == '\n';
        if (!ended) space(U'\n');
    }

    // A table is a pipe table: a line per row, its cells between bars, the
    // first row the header with a rule of dashes under it. What a cell
    // holds stays on its line: its breaks and tabs become spaces.
    void start_row() {
        close_from(0);
        flush_pending(false);
        if (!out_.empty() && out_.back() != '\n') out_ += '\n';
        // The header's line would join a paragraph above it.
        if (rows_ == 0 && !out_.empty() && !out_.ends_with("\n\n")) out_ += '\n';
        out_ += "|";
        row_open_ = true;
        row_pending_ = false;
        cell_open_ = false;
        cells_ = 0;
        line_start_ = false;
    }
    void table_cell(const format_kind::TableCell& cell) {
        in_table_ = true;
        if (!row_open_) start_row();
        close_from(0);
        if (cell_open_) {
            flush_pending(true);
            out_ += " |";
        }
        pending_.clear();
        // A cell that spans columns leaves the ones it covers empty.
        for (std::uint8_t k = 1; k < cell.column_span; ++k) out_ += " |";
        cells_ += std::max<std::size_t>(cell.column_span, 1);
        out_ += ' ';
        cell_open_ = true;
    }
    // Text in a row before any cell code stands in its first cell.
    void enter_cell() {
        if (row_pending_ && !row_open_) start_row();
        if (!row_open_ || cell_open_) return;
        out_ += ' ';
        cells_ = 1;
        cell_open_ = true;
    }
    void end_row() {
        row_pending_ = false;
        if (!row_open_) return;
        close_from(0);
        pending_.clear();
        out_ += " |";
        const std::size_t cells = std::max(cells_, std::size_t{1});
        if (rows_ == 0) {
            header_end_ = out_.size();
            header_cells_ = cells;
        }
        widest_ = std::max({widest_, cells, columns_});
        out_ += "\n";
        ++rows_;
        row_open_ = false;
        cell_open_ = false;
        line_start_ = true;
    }
    // The header row and the rule under it get as many cells as the widest
    // row: a reader drops the cells of a row past the header's.
    void finish_header() {
        if (rows_ == 0 || header_end_ == std::string::npos) return;
        std::string header;
        for (std::size_t k = header_cells_; k < widest_; ++k) header += " |";
        header += "\n|";
        for (std::size_t k = 0; k < widest_; ++k) header += "---|";
        out_.insert(header_end_, header);
        header_end_ = std::string::npos;
    }
    void end_table() {
        end_row();
        finish_header();
        // A line after the table starts a block of its own.
        if (in_table_ && rows_ > 0) {
            pending_ += '\n';
            gap_after_table_ = true;
        }
        in_table_ = false;
        rows_ = 0;
        columns_ = 0;
        widest_ = 0;
    }

    void write(const element_kind::Code&) {}

    void space(char32_t c) {
        if (row_open_ && (c == U'\n' || c == U'\t')) c = U' ';
        append_utf8(pending_, c);
    }

    void text(std::string_view text) {
        if (text.empty()) return;
        before_text(static_cast<unsigned char>(text.front()));
        out_ += text;
        line_start_ = false;
    }

    // Brings the open markers to the wanted ones around the white space
    // waiting before the next text, which starts with `first`: markers that
    // end close before it, new ones open after it.
    void before_text(char32_t first) {
        gap_after_table_ = false;
        if (in_table_) enter_cell();
        std::size_t keep = common_prefix();
        // A run that ended and began again over white space closes around
        // it: the space was not in the run.
        if (!pending_.empty()) keep = std::min(keep, kept_since_text_);
        if (paragraph_break_pending()) keep = 0;
        kept_since_text_ = SIZE_MAX;
        close_from(keep);
        flush_pending(true, first == U'|' && keep == wanted_.size());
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

    // Writes the white space waiting before the next text (`text_follows`;
    // `bar_follows`: a line starting with a bar), a table row or the end.
    // Markdown has no indent, and a tab or four spaces first on a line would
    // make it a code block: spaces there are left out, and a tab is written
    // as its character reference (after other white space, such as U+3000,
    // the line has no indent and both are kept). A line end between two
    // lines that hold something is a hard line break (a backslash before the
    // line feed), or a reader would join the lines; an empty line between
    // them ends the paragraph. Next to a line starting with a bar (a table's
    // row, read back as text) the line feed stays plain: a GFM reader reads
    // such lines as a table, where a backslash would be a cell's text.
    void flush_pending(bool text_follows, bool bar_follows = false) {
        bool feed_waiting = false;  // a line ended after something on it, the next not yet known
        bool ended_bar = false;     // the line that ended starts with a bar
        bool indent = line_start_ && (out_.empty() || out_.back() == '\n');  // nothing written on the line yet
        const auto settle = [&](bool content_follows) {
            if (!feed_waiting) return;
            out_ += content_follows && !ended_bar ? "\\\n" : "\n";
            feed_waiting = false;
        };
        for (const char byte : pending_) {
            if (byte == '\n') {
                if (feed_waiting) {
                    settle(false);
                } else if (!out_.empty() && out_.back() != '\n') {
                    feed_waiting = true;
                    ended_bar = line_starts_with_bar();
                    line_start_ = true;
                    indent = true;
                    continue;
                }
                out_ += '\n';
                line_start_ = true;
                indent = true;
                continue;
            }
            if (indent && (byte == ' ' || byte == '\t')) {
                if (byte == '\t') {
                    settle(true);
                    out_ += kTabReference;
                    line_start_ = false;
                    indent = false;
                }
                continue;
            }
            settle(true);
            out_ += byte;
            indent = false;
        }
        settle(text_follows && !bar_follows);
        pending_.clear();
    }

    bool line_starts_with_bar() const {
        const std::size_t feed = out_.rfind('\n');
        const std::size_t start = feed == std::string::npos ? 0 : feed + 1;
        return start < out_.size() && out_[start] == '|';
    }

    std::string out_;
    std::string pending_;                     // white space not written yet
    std::vector<std::uint8_t> wanted_;        // the attributes on, oldest first
    std::vector<std::uint8_t> written_;       // the markers open in `out_`, oldest first
    std::size_t kept_since_text_ = SIZE_MAX;  // the fewest open markers still wanted since the last text
    bool line_start_ = true;                  // nothing but white space on the line so far
    // The table being written: whether one is, whether a row's line is
    // open, the rows ended so far and the cells of the open row.
    bool in_table_ = false;
    bool row_pending_ = false;
    bool row_open_ = false;
    bool cell_open_ = false;
    std::size_t rows_ = 0;
    std::size_t cells_ = 0;
    std::size_t columns_ = 0;  // of the table's definition, 0 without one
    std::size_t widest_ = 0;   // the most cells of a row so far, or the definition's columns
    // Where the header row's line feed stands in `out_` until the table ends
    // (npos when no header waits), and the header's cells.
    std::size_t header_end_ = std::string::npos;
    std::size_t header_cells_ = 0;
    bool gap_after_table_ = false;  // the empty line after a table waits in pending_
};

}  // namespace

std::string markdown_left_out_parts(const Document& document) {
    SubdocumentCounts counts = count_subdocuments(document);
    for (std::size_t k = 0; k < counts.decoded.size(); ++k) counts.decoded[k] += counts.kept[k];
    return subdocument_count_text(counts.decoded);
}

std::string markdown_left_out(const Document& document) {
    const std::string parts = markdown_left_out_parts(document);
    return parts.empty() ? std::string() : std::string(kMarkdownLeftOut) + parts;
}

std::string export_markdown(const Document& document) {
    MarkdownWriter writer;
    const std::size_t count = document.elements.size();
    for (std::size_t i = 0; i < count; ++i) writer.element(document.elements[i].kind);
    return writer.finish();
}

}  // namespace vt
