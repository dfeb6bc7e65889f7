// A laid-out stretch of the document: the elements from one line start to
// the next place where a new chunk may begin, with everything the layout
// made of them. Rows and element indexes inside a chunk count from the
// chunk's own first row and first element, so a chunk stays valid while
// edits before it shift the document.
//
// A chunk begins only at a fresh, empty line outside a table, so no later
// element ever writes into its rows; its entry records the state the layout
// had there, which is all that the rest of the layout depends on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/formatting/format_state.hpp"
#include "editor/layout/layout_types.hpp"
#include "editor/layout/style_flags.hpp"

namespace vt {

// The nearest table definition or table off code before a place.
enum class TableCodeSeen : std::uint8_t { None, Definition, Off };

// The layout's state at the start of a chunk.
struct LayoutEntry {
    std::uint32_t column = 0;
    std::uint32_t indent = 0;
    std::uint32_t limit = 0;
    StyleFlags style = 0;
    std::shared_ptr<const FormatState> format;
    // The chunk's first line: its justification and the limit it began with.
    JustificationValue row_justification;
    std::uint32_t row_limit = 0;
    // Whether the element before the chunk is a whitespace Char.
    bool previous_whitespace = false;
    // How many elements from the chunk's start on the layout before it read
    // (look-aheads of words and aligned text running past the line start).
    std::uint32_t reach_ahead = 0;
    TableCodeSeen last_table_code = TableCodeSeen::None;

    bool same_as(const LayoutEntry& other) const;
};

struct LayoutChunk {
    LayoutEntry entry;
    std::uint32_t element_count = 0;
    // A gap: elements not laid out yet, counted as `gap_rows` rows (an
    // estimate) and holding no lines, positions or styles; `entry` is the
    // state at its start.
    bool gap = false;
    // A gap that was laid-out chunks whose cells were dropped: its rows are
    // exact, and laying it out again from its entry gives those chunks.
    bool exact = false;
    std::uint32_t gap_rows = 0;
    // The screen rows, after justification and stacking; at least one.
    std::vector<std::vector<ScreenCell>> lines;
    // One per element, and in the document's last chunk one more for the
    // document's end.
    std::vector<LayoutPosition> positions;
    std::vector<StyleFlags> styles;
    std::vector<ObjectPlacement> placements;
    // The Equation and Graphic elements of the chunk (rendered or not), in
    // order: the only elements the render requests look at.
    std::vector<std::uint32_t> objects;
};

// The rows a chunk takes.
inline std::uint32_t chunk_rows(const LayoutChunk& chunk) {
    return chunk.gap ? chunk.gap_rows : static_cast<std::uint32_t>(chunk.lines.size());
}

// A gap whose rows are only an estimate: what is left to lay out.
inline bool estimated_gap(const LayoutChunk& chunk) { return chunk.gap && !chunk.exact; }

using ChunkList = std::vector<std::shared_ptr<const LayoutChunk>>;

}  // namespace vt
