// The open document laid out in terminal cells, kept as chunks so that an
// edit lays out again only from the line where it begins until the layout
// meets its old state again: the rest is kept as it is, shifted.
//
// It answers what the screen, the cursor moves and the mouse ask: the
// position of an element (its row and column), the cells of a screen row,
// the style in force after an element, the object blocks of a row. A flat
// copy in the shape of one list per kind (`FlatLayout`) serves the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "document/model/document.hpp"
#include "editor/layout/layout_chunk.hpp"
#include "editor/layout/layout_settings.hpp"

namespace vt {

// An edit of the element list: the old elements [position, position +
// removed) became the new [position, position + inserted).
struct EditedStretch {
    std::size_t position = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
    friend bool operator==(const EditedStretch&, const EditedStretch&) = default;
};

// One screen row: its cells, whose `element` counts from `element_base`.
struct LayoutRow {
    std::span<const ScreenCell> cells;
    std::size_t element_base = 0;
};

// The layout as whole lists: a position per element and one for the end,
// the lines with document element indexes, the blocks, the styles.
struct FlatLayout {
    std::vector<LayoutPosition> positions;
    std::vector<std::vector<ScreenCell>> lines;
    std::vector<ObjectPlacement> placements;
    std::vector<StyleFlags> styles;
    friend bool operator==(const FlatLayout&, const FlatLayout&) = default;
};

class ScreenLayout {
  public:
    // An empty document's layout: one empty line, the end at (0, 0).
    ScreenLayout();

    // Lays the whole document out.
    void rebuild(const Document& document, const LayoutSettings& settings);
    // Lays out again what an edit can have changed; `document` is the edited
    // one and the settings are those of the last build.
    void update(const Document& document, const LayoutSettings& settings, const EditedStretch& edit);

    std::size_t element_count() const { return element_start_.back(); }
    std::uint32_t line_count() const { return row_start_.back(); }
    // The position of an element; an index at or past the end gives the
    // document's end.
    LayoutPosition position(std::size_t index) const;
    // The style in force after an element (index below element_count()).
    StyleFlags style(std::size_t index) const;
    // A row below line_count().
    LayoutRow row(std::uint32_t row) const;
    // The blocks whose top row lies in [first, end), in document order, with
    // document element indexes and rows.
    std::vector<ObjectPlacement> placements_in(std::uint32_t first, std::uint32_t end) const;
    // The lowest and highest element index whose position lies on the row,
    // if any.
    std::optional<std::pair<std::size_t, std::size_t>> elements_on_row(std::uint32_t row) const;
    // Calls f(index, position) for every element position on the row
    // (element indexes in the document, the end not included).
    template <class F>
    void for_each_position_on_row(std::uint32_t row, F&& f) const;
    // Whether the nearest table definition or table off code before the
    // chunk holding the element is a definition, and where that chunk
    // starts: what a backward search for that code needs beyond the chunk.
    std::pair<TableCodeSeen, std::size_t> table_code_before_chunk_of(std::size_t index) const;
    // The format in force at the start of the chunk holding the element,
    // and where that chunk starts.
    std::pair<std::shared_ptr<const FormatState>, std::size_t> format_before_chunk_of(std::size_t index) const;

    FlatLayout flatten() const;
    std::size_t chunk_count() const { return chunks_.size(); }

  private:
    std::size_t chunk_of_element(std::size_t index) const;
    std::size_t chunk_of_row(std::uint32_t row) const;
    void recount_from(std::size_t chunk);

    ChunkList chunks_;
    // Where each chunk starts, and one more entry for the totals.
    std::vector<std::size_t> element_start_;
    std::vector<std::uint32_t> row_start_;
};

template <class F>
void ScreenLayout::for_each_position_on_row(std::uint32_t row, F&& f) const {
    if (row >= line_count()) return;
    const std::size_t c = chunk_of_row(row);
    const LayoutChunk& chunk = *chunks_[c];
    const std::uint32_t rel = row - row_start_[c];
    for (std::uint32_t e = 0; e < chunk.element_count; ++e) {
        if (chunk.positions[e].row == rel) f(element_start_[c] + e, LayoutPosition{row, chunk.positions[e].col});
    }
}

}  // namespace vt
