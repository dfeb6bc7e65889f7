// A long pipe table read in pieces, at the top level or the last block of
// quotes and list items. Each row of a table is one line, and the library
// takes a line for a row, and finds its cells, from that line (its marks
// for the quotes and items around) and the table's columns alone: from any
// row on, the rows read after the table's header and delimiter rows as
// they read after the rows before them. So a piece may end before a row,
// the next piece reading on after those two rows again; the reader leaves
// their row out there.
//
// Whether a table goes as lines of cells depends on how many rows it has
// in all, so the piece that starts a long table counts its rows ahead, a
// piece of them at a time, the trees dropped as it goes.
#pragma once

#include <cmark-gfm.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "export/markdown/commonmark_arena.hpp"
#include "export/markdown/source_lines.hpp"

namespace vt {

// The rows of a table, its header row included.
std::size_t table_row_count(cmark_node* table);

// The table that a block is, or that it holds last through quotes, lists
// and list items (the last block of each); nullptr where there is none.
cmark_node* last_table(cmark_node* block);

// The header and delimiter rows of `table`, whose header row is line
// `header` of `lines`, each with a line feed (a top-level table's without
// the white space before them): what a piece that reads on in the table
// starts with. Empty where, read alone, they are not a table of as many
// columns inside the same containers (a header row that would start a
// block of its own where no paragraph goes before it, one whose quote or
// list item starts on a line before).
std::string table_lead(cmark_node* table, const SourceLines& lines, std::size_t header);

// How many lines of `text` from `from` on are rows of the table that
// `lead` (from table_lead) starts, up to `most` + 1 of them. The text is
// read after the lead in pieces of about `weight`; one that holds a single
// row, the line going on past it, is read again with twice the weight, up
// to `largest_weight` (the row is then the last).
std::size_t table_rows_ahead(std::string_view text, std::size_t from, std::string_view lead, std::size_t most,
                             std::size_t weight, std::size_t largest_weight, CommonMarkSlabs* slabs);

}  // namespace vt
