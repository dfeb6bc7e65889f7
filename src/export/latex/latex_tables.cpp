/*
 * Writes tables and columns as a stream: each format code closes what it ends and opens what it
 * begins, with LatexTableState carrying the open braces, rows and environments from one code to
 * the next. A table is open exactly while column_widths is not empty, and cells close before rows,
 * rows before the table, the table before multicols. An interrupted table leaves its widths behind
 * for its next row to start from. The rest writes fancyhdr commands for page numbers and cuts the
 * body out of a nested export.
 */
#include "export/latex/latex_tables.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "base/format_trimmed.hpp"
#include "export/latex/export_latex.hpp"

namespace vt {

namespace {

namespace fk = format_kind;

void close_cell(LatexTableState& state, std::string& out) {
    if (state.cell_open) {
        out += "}";
        state.cell_open = false;
    }
}

// Leaves row_open set; the callers give it its new value straight after.
void end_row(LatexTableState& state, std::string& out) {
    if (state.row_open) out += "\\\\\n";
}

// Ends the open table, if any, and forgets it.
void close_table(LatexTableState& state, std::string& out) {
    // Makes a second call harmless. interrupted_widths is left alone here, so each caller decides
    // whether the table may begin again.
    if (state.column_widths.empty()) return;
    close_cell(state, out);
    end_row(state, out);
    out += state.tabular ? "\\end{tabular}\n" : "\\end{longtable}\n";
    state.row_open = false;
    state.column_widths.clear();
    state.columns_used = 0;
    state.tabular = false;
}

void begin_table(LatexTableState& state, const std::vector<std::uint16_t>& widths, std::string& out) {
    // A table inside multicols is a tabular: longtable cannot be used there.
    const bool tabular = state.multicols_open;
    out += tabular ? "\n\\begin{tabular}{" : "\n\\begin{longtable}{";
    for (std::uint16_t width : widths) out += "p{" + latex_column_width(width) + "}";
    out += "}\n";
    // Storing the widths is what marks the table as open; the rows and cells that follow measure
    // against them.
    state.column_widths = widths;
    state.tabular = tabular;
    state.interrupted_widths.clear();
}

void close_multicols(LatexTableState& state, std::string& out) {
    if (state.multicols_open) {
        out += "\n\\end{multicols}\n";
        state.multicols_open = false;
    }
}

}  // namespace

std::string latex_column_width(std::uint16_t width) {
    // What LaTeX adds on both sides of a column (2\tabcolsep, 12 pt in the
    // 12 pt article class).
    constexpr double kPadding = 12.0 / 72.27;
    const double inches = static_cast<double>(width) / 1200.0;
    // The padding constant decides just this lower limit, while the length written uses TeX's own
    // \tabcolsep. Width 259 (0.2158 in) falls below it and gives 0.05 in; 260 (0.2167 in) is the
    // first to be written as a \dimexpr.
    if (!(inches - kPadding >= 0.05)) return "0.05000in";
    return fmt::format("\\dimexpr{:.5f}in-2\\tabcolsep\\relax", inches);
}

void latex_table_column_code(LatexTableState& state, const FormatKind& kind, const FormatState& running,
                             std::string& out) {
    if (const auto* definition = std::get_if<fk::TableDefinition>(&kind)) {
        close_table(state, out);
        state.interrupted_widths.clear();
        // A definition without columns can hold nothing; LaTeX refuses an
        // empty column list, so it writes nothing.
        if (definition->column_widths.empty()) return;
        begin_table(state, definition->column_widths, out);
    } else if (std::holds_alternative<fk::TableRow>(kind)) {
        if (state.column_widths.empty() && !state.interrupted_widths.empty()) {
            // Copied because begin_table clears interrupted_widths, which its reference parameter
            // would otherwise point at.
            const std::vector<std::uint16_t> widths = state.interrupted_widths;
            begin_table(state, widths, out);
        }
        if (state.column_widths.empty()) return;
        close_cell(state, out);
        end_row(state, out);
        state.row_open = true;
        state.columns_used = 0;
    } else if (const auto* cell = std::get_if<fk::TableCell>(&kind)) {
        // The rest of a row whose table was ended runs on as text.
        if (state.column_widths.empty() && !state.interrupted_widths.empty()) out += " ";
        if (state.column_widths.empty()) return;
        close_cell(state, out);
        // Every cell adds at least 1 to columns_used, so zero marks the first cell of a row, which
        // takes no separator.
        if (state.columns_used != 0) out += " & ";
        const std::size_t n = state.column_widths.size();
        const std::size_t i = cell->column;
        const std::size_t remaining = i < n ? n - i : 0;
        // Keeps the span inside the table and at least 1. With widths 1200, 2400, 1200, a cell at
        // column 1 asking for 5 columns has 2 remaining, so it spans 2 with width 3600, or 3 in. A
        // column past the last gives span 1 and width 0, which becomes the smallest width.
        const std::size_t span = std::max<std::size_t>(std::min<std::size_t>(cell->column_span, remaining), 1);
        std::uint16_t width = 0;
        if (i < n) {
            for (std::size_t c = i; c < i + std::min(remaining, span); ++c) {
                // Added as unsigned and capped at 65535, since a wide span would wrap round in 16
                // bits and come out narrow.
                const unsigned sum = unsigned(width) + state.column_widths[c];
                width = static_cast<std::uint16_t>(std::min(sum, 65535u));
            }
        }
        out += fmt::format("\\multicolumn{{{}}}{{p{{{}}}}}{{", span, latex_column_width(width));
        state.cell_open = true;
        state.row_open = true;
        state.columns_used += static_cast<std::uint32_t>(span);
    } else if (std::holds_alternative<fk::TableOff>(kind)) {
        close_table(state, out);
        // Forgetting the widths keeps a stray row after the table's end from beginning it again.
        state.interrupted_widths.clear();
    } else if (const auto* columns = std::get_if<fk::Columns>(&kind)) {
        // Environments nest: a table open across a column change ends first.
        close_table(state, out);
        state.interrupted_widths.clear();
        close_multicols(state, out);
        const std::size_t count = running.columns.size();
        // Other counts leave the text in one column, with any earlier multicols already closed. A
        // count of 22 is accepted and written as 20.
        if (columns->on && count >= 2 && count <= kMaxNewspaperColumns) {
            out += fmt::format("\\begin{{multicols}}{{{}}}\n", std::min(count, kMaxLatexColumns));
            state.multicols_open = true;
        }
    }
}

void latex_interrupt_table(LatexTableState& state, std::string& out) {
    // With no table open, widths saved by an earlier interruption stay, so several such codes in a
    // row still let the next row resume the table.
    if (state.column_widths.empty()) return;
    // Must be taken before close_table, which clears them.
    std::vector<std::uint16_t> widths = state.column_widths;
    close_table(state, out);
    state.interrupted_widths = std::move(widths);
}

void latex_close_environments(LatexTableState& state, std::string& out) {
    close_table(state, out);
    close_multicols(state, out);
}

std::string latex_page_number_text(std::uint16_t height) {
    if (height == 0) return "\\thepage";
    // There are 72 bp to the inch, so a height of 240 gives 14.4 bp. The outer braces of the
    // result confine the size to the number.
    const std::string size = format_trimmed(static_cast<double>(height) * 72.0 / 1200.0, 3);
    return fmt::format("{{\\fontsize{{{0}bp}}{{{0}bp}}\\selectfont\\thepage}}", size);
}

namespace {

// The lines of a place that prints the number at the side of the head or
// foot, or in its centre when `centre` is set; `number` stands in each.
void page_number_lines(PageNumberPlace place, const std::string& number, bool centre, std::string& out) {
    using K = PageNumberPlace::Kind;
    auto line = [&](std::string_view command, std::string_view side) {
        out += fmt::format("\\{}[{}]{{{}}}\n", command, side, number);
    };
    // Puts the number on the right of odd pages and the left of even ones. The test runs in TeX as
    // each page is made, so it does not depend on a two-sided class.
    auto alternating = [&](std::string_view command) {
        out += fmt::format("\\{}[L]{{\\ifodd\\value{{page}}\\else{}\\fi}}\n", command, number);
        out += fmt::format("\\{}[R]{{\\ifodd\\value{{page}}{}\\fi}}\n", command, number);
    };
    switch (place.kind()) {
        case K::TopLeft: line("fancyhead", "L"); break;
        case K::TopCenter:
            if (centre) line("fancyhead", "C");
            break;
        case K::TopRight: line("fancyhead", "R"); break;
        case K::AlternatingTop: alternating("fancyhead"); break;
        case K::BottomLeft: line("fancyfoot", "L"); break;
        case K::BottomCenter:
            if (centre) line("fancyfoot", "C");
            break;
        case K::BottomRight: line("fancyfoot", "R"); break;
        case K::AlternatingBottom: alternating("fancyfoot"); break;
        default: break;
    }
}

}  // namespace

// An unknown place writes nothing and so leaves the page style in force; no page number switches
// to the empty style. Any other place clears all the head and foot fields, the centre included,
// before setting its own.
void latex_header_footer(PageNumberPlace place, std::uint16_t height, std::string& out) {
    using K = PageNumberPlace::Kind;
    const K kind = place.kind();
    if (kind == K::Unknown) return;
    if (kind == K::None) {
        out += "\\pagestyle{empty}\n";
        return;
    }
    out += "\\fancyhf{}\n\\renewcommand{\\headrulewidth}{0pt}\n\\renewcommand{\\footrulewidth}{0pt}\n";
    page_number_lines(place, latex_page_number_text(height), true, out);
    out += "\\pagestyle{fancy}\n";
}

// Writes no \pagestyle, so the number appears where the fancy style is already in force. A centre
// place clears the sides and prints nothing.
void latex_page_number_sides(PageNumberPlace place, std::uint16_t height, std::string& out) {
    out += "\\fancyhead[L,R]{}\\fancyfoot[L,R]{}\n";
    page_number_lines(place, latex_page_number_text(height), false, out);
}

std::string export_subdocument_latex(const Subdocument& subdocument) {
    const std::string text = export_latex_nested(subdocument.document, !is_note(subdocument.kind));
    static constexpr std::string_view kBegin = "\\begin{document}\n";
    static constexpr std::string_view kEnd = "\n\\end{document}";
    // The first begin marker and the last end marker bound the body; the nested preamble before it
    // is dropped.
    const std::size_t start = text.find(kBegin);
    if (start == std::string::npos) return {};
    const std::size_t body = start + kBegin.size();
    const std::size_t stop = text.rfind(kEnd);
    // In an empty body both markers can share one newline, which puts stop just before body; that
    // counts as no text.
    if (stop == std::string::npos || stop < body) return {};
    return text.substr(body, stop - body);
}

}  // namespace vt
