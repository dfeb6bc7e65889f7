// What the breaks of a document mean for the lines around them.
//
// A soft return is stored where the program that wrote a file wrapped a
// line, in place of the space there; a soft page where it broke the page.
// Both are a space at which a line may break: layout, pagination and the
// exports break lines by their own measure. Some codes kept as they are
// stand for a hard return: HRt-SPg (a hard return that fell at a page end)
// and the dormant hard return.
//
// A table whose definition is not read (a WP 6.x table) has no columns to
// lay its cells out in: each row is a line of its own, its row code (or the
// table-off code) ending the line before, and its cells after the first
// stand apart as at a tab.
#pragma once

#include "document/model/element_kind.hpp"

namespace vt {

// A soft return or a soft page.
bool is_soft_break(BreakKind kind);
bool is_soft_break(const ElementKind& kind);

// A hard return, or a kept code that ends its line as one.
bool acts_as_hard_return(const ElementKind& kind);

// A row code or table-off code: outside a defined table, the line before it
// ends (unless nothing stands on it).
bool ends_table_row(const FormatKind& kind);

// The tab a cell code after a row's first stands for outside a defined
// table (an automatic left tab); none for other codes.
const format_kind::TabAlign* cell_tab(const FormatKind& kind);
const format_kind::TabAlign* cell_tab(const format_kind::TableCell& cell);

}  // namespace vt
