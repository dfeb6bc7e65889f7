// A Markdown text read in pieces, so that what the parsed tree costs stays
// bounded whatever the text: a piece ends at a line end once its weight
// (a byte each, more for each punctuation byte and line end, which are what
// the tree's nodes are made of) reaches a budget. A piece is read up to the
// start of its last top-level block, which the next piece reads again with
// what follows it: as a CommonMark reader reads blocks line after line, the
// blocks before it are read as in the whole text. A paragraph that is one
// long line alone ends a piece inside that line where paragraph_cut.hpp
// shows that the parts read as the whole line does; a list that fills a
// piece ends it before its last item, and a table (top-level, or the last
// block of quotes and list items) before its last row (table_pieces.hpp:
// the next piece reads its header and delimiter rows again, and the
// reader leaves that header out), and a quote's paragraph of
// plain quoted lines, that ends as a paragraph, before its second last
// line, after a soft return (the next piece's paragraph goes on with no
// marks). The pieces' parses
// reuse one another's arena slabs. A single block heavier
// than the most a piece grows to is read in pieces cut at line ends (within
// a line at a space, or anywhere but inside a tag, reference or escape),
// its parts as blocks of their own, but for a paragraph that goes on with
// its next line after a soft return, or with the rest of its line, the tags
// open at the cut staying on; a fence cut so goes on as a fence.
//
// Link reference definitions reach across pieces: when the text takes more
// than one piece, the lines that define links (a bracketed label and a
// colon first on a line that follows a blank line, another such line or the
// start) go before every piece, up to 64 KiB of them, and are not read as
// its text; a piece then weighs at least four times what they weigh.
#pragma once

#include <cstddef>
#include <string_view>

#include "export/markdown/markdown_tree.hpp"
#include "export/markdown/piece_end.hpp"

namespace vt {

// The budget of one piece, in weight.
inline constexpr std::size_t kMarkdownPieceWeight = std::size_t{1} << 17;

// Reads the text (UTF-8; U+0000 allowed) into the reader, piece by piece,
// each piece weighing about `piece_weight`, a block up to `most_weight`
// read whole.
void read_markdown_pieces(std::string_view text, MarkdownTreeReader& reader,
                          std::size_t piece_weight = kMarkdownPieceWeight,
                          std::size_t most_weight = kMarkdownMostBlockWeight);

}  // namespace vt
