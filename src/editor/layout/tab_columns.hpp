// Where tab, alignment and indent codes put the layout: WP positions (1/1200
// inch from the paper's edge) mapped onto the columns of the line, each to
// the nearest column, so that a stop stands within half a cell of its place
// on the paper.
#pragma once

#include <cstdint>

#include "document/formatting/format_state.hpp"

namespace vt {

// How positions become columns: the text width T = max(paper width - L - R,
// 1) spread over the limit's columns (Reflow), or, in the page's own cells
// of `cell` 1/7200 inch (Literal; 0 for none), (s - L) x 6 / cell.
// Subtractions are clamped at 0 and products at 32 bits.
struct TabScale {
    std::uint32_t limit = 0;
    double cell = 0;
};

// The column of position s: the nearest to it, at most limit - 1 (0 for
// limit 0).
std::uint32_t map_tab_position(const FormatState& format, std::uint16_t position, TabScale scale);

// Where text that ends at the stop at position s ends: the same column, at
// most the limit, so that text flush right at the margin fills the line.
std::uint32_t map_tab_end(const FormatState& format, std::uint16_t position, TabScale scale);

// The first stop right of `column`: of the tab set in force, or without
// one a stop every half inch from the left margin, as on the paper; the
// last column (limit - 1) when no stop is left.
std::uint32_t next_tab_column(const FormatState& format, std::uint32_t column, TabScale scale);

}  // namespace vt
