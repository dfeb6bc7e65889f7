// Where tab, alignment and indent codes put the layout: WP positions (1/1200
// inch from the paper's edge) mapped onto the columns of the line.
#pragma once

#include <cstdint>

#include "document/formatting/format_state.hpp"

namespace vt {

// Position s maps to min(limit x (s - L) / T, limit - 1), where L is the
// left margin and T = max(paper width - L - R, 1) (subtractions clamped at
// 0, the product clamped to 32 bits, limit - 1 meaning 0 for limit 0).
std::uint32_t map_tab_position(const FormatState& format, std::uint16_t position, std::uint32_t limit);

// Where text that ends at the stop at position s ends: min(limit x (s - L)
// / T, limit), so that text flush right at the margin fills the line.
std::uint32_t map_tab_end(const FormatState& format, std::uint16_t position, std::uint32_t limit);

// The smallest mapped tab stop right of `column`; without one, the next
// multiple of 5 after it, capped at limit - 1.
std::uint32_t next_tab_column(const FormatState& format, std::uint32_t column, std::uint32_t limit);

}  // namespace vt
