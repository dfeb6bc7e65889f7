// The line layout of a stretch of the document, chunk by chunk: every
// element placed on screen lines as the Reflow and Literal modes place it,
// with tables, tab, alignment and indent codes, note references, object
// blocks, centred and right-aligned rows and rows of sized text.
#pragma once

#include <cstddef>
#include <functional>

#include "document/model/document.hpp"
#include "editor/layout/layout_chunk.hpp"
#include "editor/layout/layout_settings.hpp"

namespace vt {

// The state at the document's start: column 0, no indent, the full width,
// the format of the initial codes.
LayoutEntry initial_layout_entry(const Document& document, const LayoutSettings& settings);

// The state at the start of a line after a hard return outside a table,
// with the format, style and nearest table code in force there.
LayoutEntry line_start_entry(const LayoutSettings& settings, std::shared_ptr<const FormatState> format,
                             StyleFlags style, TableCodeSeen last_table_code);

// Asked at each place where a new chunk could begin (the element index and
// the state there): true stops the layout there.
using ChunkStop = std::function<bool(std::size_t element, const LayoutEntry& entry)>;

// Lays out from `first` (a chunk start with its entry) until `stop` says so
// or the document ends; the last chunk made at the document's end holds the
// end position. Gives the chunks in order, and the element where it
// stopped (the document's size when it ran to the end).
struct ChunkRun {
    ChunkList chunks;
    std::size_t end = 0;
};
ChunkRun lay_out_chunks(const Document& document, const LayoutSettings& settings, std::size_t first,
                        const LayoutEntry& entry, const ChunkStop& stop);

}  // namespace vt
