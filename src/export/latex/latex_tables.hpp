// The LaTeX environments that span many elements (WP tables as longtable,
// newspaper columns as multicols), the page-number commands, and the LaTeX
// body of a header, footer or note.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/formatting/format_code.hpp"
#include "document/formatting/format_state.hpp"
#include "document/model/document.hpp"

namespace vt {

// A column definition allows up to 24 newspaper columns; multicols typesets
// at most 20, so more are written as 20.
inline constexpr std::size_t kMaxNewspaperColumns = 24;
inline constexpr std::size_t kMaxLatexColumns = 20;

// The table and column state of one export run.
struct LatexTableState {
    std::vector<std::uint16_t> column_widths;  // a table is open while not empty
    std::uint32_t columns_used = 0;
    bool cell_open = false;
    bool row_open = false;
    bool multicols_open = false;
    // The open table is a tabular (it began inside multicols, where a
    // longtable cannot break) rather than a longtable.
    bool tabular = false;
    // The column widths of a table that a page, margin or paper code ended
    // inside it; its next row begins the table again.
    std::vector<std::uint16_t> interrupted_widths;
};

// Acts on Columns, TableDefinition, TableRow, TableCell and TableOff after
// the code has been applied to the running state; ignores other codes.
void latex_table_column_code(LatexTableState& state, const FormatKind& kind, const FormatState& running,
                             std::string& out);

// Ends the open table before a page, margin or paper code, which cannot
// stand inside one; the table's next row begins it again.
void latex_interrupt_table(LatexTableState& state, std::string& out);

// Closes what is still open at the end of a body: the table, then multicols.
void latex_close_environments(LatexTableState& state, std::string& out);

// The page-number commands of a page number position.
void latex_header_footer(PageNumberPlace place, std::uint16_t height, std::string& out);

// The page number at a height in 1/1200 inch (0: the text's own size).
std::string latex_page_number_text(std::uint16_t height);

// Clears the sides of the head and foot and prints the page number at a
// side place there; the headers and footers in the centre stay.
void latex_page_number_sides(PageNumberPlace place, std::uint16_t height, std::string& out);

// The paragraph-column width of a WP column width w (1/1200 inch) as a TeX
// length: w less the room LaTeX leaves on both sides of a column, so that a
// table is as wide as its columns' widths add up to; at least 0.05 in.
std::string latex_column_width(std::uint16_t width);

// The body of the LaTeX export of a header's, footer's or note's own text.
std::string export_subdocument_latex(const Subdocument& subdocument);

}  // namespace vt
