// The open document laid out in terminal cells, kept as chunks so that an
// edit lays out again only from the line where it begins until the layout
// meets its old state again: the rest is kept as it is, shifted. The chunks
// sit in blocks of at most kChunksPerBlock, with running totals per block,
// so that finding a place and replacing a few chunks cost the same in a
// long document as in a short one.
//
// The layout can be made lazily, in batches of chunks (by default a batch
// is the whole document): a rebuild lays out the first batch only and
// keeps the state where it stopped (the open tail); `extend` lays out more
// as far as an element or a row asks, a chunk batch at a time. An edit lays
// out a bounded number of chunks: where the new chunks have not met the old
// ones by then, the place reached becomes the open tail. While the tail is
// open, element_count() and line_count() cover the laid-out part only and
// the position of a later element is the row past the last one laid out.
//
// The layout can also begin away from the start: a jump far into what is
// not laid out lays out from a line start near the place asked for, with
// the state there taken from the codes before it (the format, style and
// table codes; a line start after a hard return has no other state), and
// leaves what lies between as a gap. A gap counts its elements and an
// estimate of its rows; it lays out nothing until it is filled, from its
// start, in batches (`extend_batch` fills the first gap before it extends
// the open tail). Filling stops where the new chunks meet the chunks after
// the gap at the same element in the same state; where they do not, the
// chunks after are laid out again, so that once every gap is filled the
// layout is the one laid out from the start. Rows past a gap are estimates
// until then.
//
// Chunks far from the view can drop their cells (`drop_far`): a run of them
// becomes an exact gap, which keeps their elements, their rows and the
// first one's entry, so that rows stay exact; it is laid out again from its
// entry when the view comes near, and that gives the chunks it was. Exact gaps are not work left:
// pending() and gap_count() count only the gaps whose rows are estimates.
//
// The format, style and table codes' state is noted every kCheckpointElements
// elements (`scan_codes`, a slice at a time, and along every jump's scan),
// so that a jump works out the state at its place from the nearest note
// before it; an edit forgets the notes past its start.
//
// It answers what the screen, the cursor moves and the mouse ask: the
// position of an element (its row and column), the cells of a screen row,
// the style in force after an element, the object blocks of a row. A flat
// copy in the shape of one list per kind (`FlatLayout`) serves the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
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

// One screen row: its cells, whose `element` counts from `element_base`,
// and the styles of those elements (indexed by the cells' `element`).
struct LayoutRow {
    std::span<const ScreenCell> cells;
    std::size_t element_base = 0;
    std::span<const StyleFlags> styles;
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

    // Lays the document out afresh, its first chunk batch only.
    void rebuild(const Document& document, const LayoutSettings& settings);
    // Lays out again what an edit can have changed; `document` is the edited
    // one and the settings are those of the last build.
    void update(const Document& document, const LayoutSettings& settings, const EditedStretch& edit);
    // Lays out more until element `index` and row `row` are laid out (or the
    // document's end is); same document and settings as the last build.
    void extend(const Document& document, const LayoutSettings& settings, std::size_t index, std::uint32_t row);
    // Lays out one more chunk batch; false when nothing was left.
    bool extend_batch(const Document& document, const LayoutSettings& settings);
    // Whether part of the document is not laid out yet.
    bool pending() const { return tail_.has_value() || gap_count_ > 0; }
    // Whether the chunk holding element `index` (the document's end when
    // past it) is laid out: not in a gap, not past the open tail.
    bool laid_out(std::size_t index) const;
    // Lays out the chunk holding element `index` and at least `rows_before`
    // rows before it and `rows_after` rows after it (as far as the document
    // goes); a place far into a gap or past the open tail is laid out from a
    // line start near it. Same document and settings as the last build.
    void cover(const Document& document, const LayoutSettings& settings, std::size_t index, std::uint32_t rows_before,
               std::uint32_t rows_after);
    // Whether `cover` with these arguments has nothing to lay out.
    bool covers(std::size_t index, std::uint32_t rows_before, std::uint32_t rows_after) const;
    std::size_t gap_count() const { return gap_count_; }
    // Drops the cells of the laid-out chunks that lie wholly outside rows
    // [first_row, end_row), keeping them as exact gaps (neighbours joined,
    // up to a few thousand elements a gap); the document's last chunk
    // (which holds the end position) stays.
    void drop_far(std::uint32_t first_row, std::uint32_t end_row);
    // How many chunks hold their cells.
    std::size_t chunks_with_cells() const;
    // Notes the codes' state a few kCheckpointElements further on, from the
    // last note; false when the notes reach the document's end.
    bool scan_codes(const Document& document);
    bool codes_pending() const { return !codes_scanned_; }

    std::size_t element_count() const { return block_elements_.back(); }
    std::uint32_t line_count() const { return block_rows_.back(); }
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
    // The blocks that cover the row, in document order (only rows a block
    // as tall as the tallest laid out can reach back from are looked at).
    std::vector<ObjectPlacement> placements_covering(std::uint32_t row) const;
    // The document indexes of the Equation and Graphic elements whose
    // position lies in rows [first, last], in document order.
    std::vector<std::size_t> objects_between(std::uint32_t first, std::uint32_t last) const;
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

    // Gaps give estimated positions and empty rows.
    FlatLayout flatten() const;
    // The same, with the exact gaps laid out again (not kept): same
    // document and settings as the last build.
    FlatLayout flatten(const Document& document, const LayoutSettings& settings) const;
    std::size_t chunk_count() const;

    static constexpr std::size_t kChunksPerBlock = 64;
    // How many chunks a batch of laying out (a rebuild, an extension, the
    // most an edit lays out) covers in the editor.
    static constexpr std::size_t kChunksPerBatch = 16;
    // How many elements apart the codes' state is noted.
    static constexpr std::size_t kCheckpointElements = std::size_t{1} << 16;
    // Lays out in batches of that many chunks from the next rebuild or edit on.
    void set_chunks_per_batch(std::size_t chunks) { chunks_per_batch_ = chunks == 0 ? 1 : chunks; }

  private:
    struct Block {
        ChunkList chunks;
        std::size_t elements = 0;
        std::uint32_t rows = 0;
        // The chunks holding cells.
        std::size_t laid = 0;
        // The gaps among the chunks whose rows are estimates, their
        // elements and rows.
        std::size_t gaps = 0;
        std::size_t gap_elements = 0;
        std::uint32_t gap_rows = 0;
    };
    // A chunk and where it starts.
    struct Place {
        std::size_t block = 0;
        std::size_t index = 0;
        std::size_t first_element = 0;
        std::uint32_t first_row = 0;
    };

    const LayoutChunk& chunk_at(const Place& place) const { return *blocks_[place.block].chunks[place.index]; }
    // The chunk holding the element; an index at or past the end gives the
    // last chunk, which holds the end position.
    Place place_of_element(std::size_t index) const;
    Place place_of_row(std::uint32_t row) const;
    Place first_place() const { return {}; }
    // Steps along the place's block while `past` says the chunk there lies
    // before what is looked for.
    template <class Past>
    Place walk_block(Place place, Past past) const {
        const ChunkList& chunks = blocks_[place.block].chunks;
        while (past(place, *chunks[place.index])) {
            place.first_element += chunks[place.index]->element_count;
            place.first_row += chunk_rows(*chunks[place.index]);
            ++place.index;
        }
        return place;
    }
    bool next(Place& place) const;
    bool previous(Place& place) const;
    // Puts the chunks into blocks [first_block, end_block), in place of the
    // blocks there, and updates the totals from first_block on.
    void replace_blocks(std::size_t first_block, std::size_t end_block, ChunkList chunks);
    // Puts `middle` in place of the chunks from (first_block, first_index)
    // to (end_block, end_index), excluded; an index may be its block's size.
    void replace_chunks(std::size_t first_block, std::size_t first_index, std::size_t end_block, std::size_t end_index,
                        ChunkList middle);
    // Lays out from element `start` in state `entry`, in place of what the
    // gap at `gap` holds from there on (none: past the open tail), at most
    // `batch` chunks, until the new chunks meet the chunks after.
    void fill(const Document& document, const LayoutSettings& settings, std::optional<Place> gap, std::size_t start,
              const LayoutEntry& entry, std::size_t batch);
    // Lays out in the gap holding element `index` (or past the open tail):
    // from the gap's start when `index` is near it, else from a line start
    // about `rows_back` rows before `index`.
    void fill_toward(const Document& document, const LayoutSettings& settings, std::size_t index,
                     std::uint32_t rows_back);
    // What `cover` lays out next: the place asked for, a gap before it
    // (`rows` rows still wanted), a gap after it, or the open tail.
    struct Need {
        enum class Kind { Place, Before, After, Tail };
        Kind kind;
        Place place;
        std::uint32_t rows = 0;
    };
    std::optional<Need> first_need(std::size_t index, std::uint32_t rows_before, std::uint32_t rows_after) const;
    // The gap holding the element (past the open tail: none).
    std::optional<Place> gap_of(std::size_t index) const;
    std::optional<Place> first_gap() const;
    // A gap of that many elements starting in state `entry`.
    std::shared_ptr<const LayoutChunk> make_gap(const LayoutEntry& entry, std::size_t elements) const;
    // The elements the laid-out chunks hold per row.
    double elements_per_row() const;
    void extend_tail(const Document& document, const LayoutSettings& settings);
    // The state at line start `start` from the state `at_from` at element
    // `from`: the codes between applied, from the nearest note on.
    LayoutEntry line_start_state(const Document& document, const LayoutSettings& settings, std::size_t from,
                                 const LayoutEntry& at_from, std::size_t start);
    // Appends to `flat` the chunk starting at `place`, laid out again when
    // it is an exact gap and a document is given.
    void flatten_chunk(FlatLayout& flat, const Place& place, const Document* document,
                       const LayoutSettings* settings) const;

    // The codes' state before an element: the format, style and nearest
    // table code in force there.
    struct CodeState {
        std::shared_ptr<const FormatState> format;
        StyleFlags style = 0;
        TableCodeSeen table = TableCodeSeen::None;
    };
    // Applies the codes of elements [from, end) to `state`, noting it at
    // each multiple of kCheckpointElements in (from, end].
    void apply_codes(const Document& document, std::size_t from, std::size_t end, CodeState& state);
    // The notes, by element index; those up to `scanned_to_` follow each
    // other without a hole.
    std::map<std::size_t, CodeState> checkpoints_;
    std::size_t scanned_to_ = 0;
    bool codes_scanned_ = false;

    std::vector<Block> blocks_;
    // The state where laying out stopped, at element_count(), when the
    // document goes on past it.
    std::optional<LayoutEntry> tail_;
    std::size_t chunks_per_batch_ = SIZE_MAX;
    // The most rows any object block has had (it only grows), which bounds
    // how far above a row a block covering it can start.
    std::uint32_t tallest_placement_ = 0;
    // Where each block starts, and one more entry for the totals.
    std::vector<std::size_t> block_elements_;
    std::vector<std::uint32_t> block_rows_;
    std::size_t gap_count_ = 0;
    std::size_t gap_elements_ = 0;
    std::uint32_t gap_rows_ = 0;
};

template <class F>
void ScreenLayout::for_each_position_on_row(std::uint32_t row, F&& f) const {
    if (row >= line_count()) return;
    const Place place = place_of_row(row);
    const LayoutChunk& chunk = chunk_at(place);
    if (chunk.gap) return;
    const std::uint32_t rel = row - place.first_row;
    for (std::uint32_t e = 0; e < chunk.element_count; ++e) {
        if (chunk.positions[e].row == rel) f(place.first_element + e, LayoutPosition{row, chunk.positions[e].col});
    }
}

}  // namespace vt
