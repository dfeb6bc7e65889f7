#include "export/markdown/table_pieces.hpp"

#include <cmark-gfm-core-extensions.h>

#include <algorithm>

#include "export/markdown/commonmark_document.hpp"
#include "export/markdown/piece_end.hpp"

namespace vt {

namespace {

std::string_view without_leading_white_space(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

// The lead's two lines come before every row.
constexpr std::size_t kLeadLines = 2;

}  // namespace

std::size_t table_row_count(cmark_node* table) {
    std::size_t rows = 0;
    for (cmark_node* row = cmark_node_first_child(table); row; row = cmark_node_next(row)) ++rows;
    return rows;
}

cmark_node* last_table(cmark_node* block) {
    while (block) {
        const cmark_node_type type = cmark_node_get_type(block);
        if (type == extension_types().table) return block;
        if (type != CMARK_NODE_BLOCK_QUOTE && type != CMARK_NODE_LIST && type != CMARK_NODE_ITEM) return nullptr;
        block = cmark_node_last_child(block);
    }
    return nullptr;
}

std::string table_lead(cmark_node* table, const SourceLines& lines, std::size_t header) {
    // A top-level table's header row may have gone on a paragraph, white
    // space first and all; inside a quote or list, the white space is the
    // rows' marks.
    cmark_node* top = table;
    while (cmark_node_parent(top) && cmark_node_parent(cmark_node_parent(top))) top = cmark_node_parent(top);
    std::string lead;
    for (const std::size_t line : {header, header + 1}) {
        lead += top == table ? without_leading_white_space(lines.line(line)) : lines.line(line);
        lead += '\n';
    }
    // Alone, the lead must be one block, holding the same containers down
    // to a table of as many columns, each the only block of the one
    // around it.
    const CommonMarkDocument alone(lead);
    cmark_node* read = cmark_node_first_child(alone.root());
    if (!read || read != cmark_node_last_child(alone.root())) return {};
    for (cmark_node* at = top;; at = cmark_node_last_child(at), read = cmark_node_first_child(read)) {
        if (!read || cmark_node_get_type(read) != cmark_node_get_type(at) ||
            read != cmark_node_last_child(cmark_node_parent(read))) {
            return {};
        }
        if (at == table) break;
    }
    const bool same = table_row_count(read) == 1 &&
                      cmark_gfm_extensions_get_table_columns(read) == cmark_gfm_extensions_get_table_columns(table);
    return same ? lead : std::string();
}

std::size_t table_rows_ahead(std::string_view text, std::size_t from, std::string_view lead, std::size_t most,
                             std::size_t weight, std::size_t largest_weight, CommonMarkSlabs* slabs) {
    std::size_t rows = 0;
    std::size_t budget = weight;
    while (rows <= most && from < text.size()) {
        const std::size_t end = piece_end(text, from, budget);
        std::string buffer(lead);
        buffer += text.substr(from, end - from);
        std::replace(buffer.begin() + static_cast<std::ptrdiff_t>(lead.size()), buffer.end(), '\0', '\xFF');
        const CommonMarkDocument document(buffer, slabs);
        cmark_node* table = last_table(cmark_node_first_child(document.root()));
        if (!table) break;
        const std::size_t here = table_row_count(table) - 1;
        const SourceLines lines(buffer);
        // Rows up to the piece's last line: the last may go on past it,
        // and is read again with what follows.
        if (end == text.size() || here == 0 || kLeadLines + here < lines.count()) {
            rows += here;
            break;
        }
        if (here == 1) {
            if (budget >= largest_weight) {
                ++rows;
                break;
            }
            budget *= 2;
            continue;
        }
        rows += here - 1;
        from += lines.start(kLeadLines + here) - lead.size();
        budget = weight;
    }
    return std::min(rows, most + 1);
}

}  // namespace vt
