// Builders of new WP 5.1 formatting codes: each gives the complete code bytes
// and the value those bytes stand for. Positions and widths are in 1/1200
// inch, font sizes in 1/50 point. A builder whose arguments do not fit gives
// nothing; the caller reports its own message.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "document/formatting/format_code.hpp"
#include "document/formatting/format_state.hpp"

namespace vt {

// 0x8A (on) or 0x8B (off).
FormatCode widow_orphan_code(bool on);
// 0x87 (on) or 0x88 (off).
FormatCode columns_code(bool on);

// 2 to 24 newspaper or parallel columns, a quarter inch apart, across the
// text width of the state; each must be at least a tenth of an inch wide.
std::optional<FormatCode> column_definition_code(const FormatState& state, std::uint8_t columns, bool parallel);

// A table of 1 to 32 equal columns and 1 to 1000 rows across the text width:
// the definition, then per row the row code and one cell code per column,
// then the table-off code.
std::optional<std::vector<FormatCode>> table_codes(const FormatState& state, std::uint8_t columns, std::uint16_t rows);

// The codes of a table one by one: the row code of a table of `columns`
// columns (1 to 32; others are taken as the nearest), the cell code of a
// column spanning one column and one row, and the table-off code of a table
// of `rows` rows (at least 1) and `columns` columns.
FormatCode table_row_code(std::uint8_t columns);
FormatCode table_cell_code(std::uint8_t column);
FormatCode table_off_code(std::uint16_t rows, std::uint8_t columns);

// A font change to a face named by 1 to 80 printable ASCII characters.
std::optional<FormatCode> font_change_code(std::string_view name, std::uint16_t size);

// The same font at a new size: an existing font-change code is copied with
// its sizes changed; without one a nameless font code is made.
FormatCode resized_font_code(const std::optional<FormatCode>& existing, std::uint16_t size);

// The 0xD0 function of a line height, margins, line spacing, tab set, paper
// size, justification or page number position value; none for other values
// and for values that do not fit.
std::optional<FormatCode> format_function_code(const FormatKind& kind);

// Centre (between the margins) or flush right at the current margins.
FormatCode tab_align_code(const FormatState& state, bool flush_right);

// An indent to `position` from the state's left margin; `flags` 0 indents
// the left side only, 1 both sides.
FormatCode indent_code(const FormatState& state, std::uint16_t position, std::uint8_t flags);

// The hashes of a font-change code: over the whole name, and the byte of the
// name's part before " (" that the catalogue matches on.
std::uint16_t font_name_hash(std::string_view name);
std::uint8_t font_prefix_hash(std::string_view name);

}  // namespace vt
