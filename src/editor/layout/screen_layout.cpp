/*
 * Keeps the document's layout as chunks grouped in blocks and lays out the parts asked for. A
 * chunk holds the state it starts in and numbers its elements and rows from its own start, so it
 * can be kept while text before it changes. What is not laid out is a gap, with estimated rows or
 * the exact rows of dropped chunks, or lies past the open tail, whose state says how to go on.
 * `rebuild` starts the layout, `update` must follow an edit, and `cover` and `extend_batch` fill
 * in the rest through `fill` and `extend_tail`.
 */
#include "editor/layout/screen_layout.hpp"

#include <algorithm>
#include <cmath>

#include "document/model/line_breaks.hpp"
#include "editor/layout/layout_builder.hpp"

namespace vt {

// Starts with one chunk of one empty line and one position, so that lookups find something before
// the first `rebuild`.
ScreenLayout::ScreenLayout() {
    auto chunk = std::make_shared<LayoutChunk>();
    chunk->lines.resize(1);
    chunk->positions.push_back({0, 0});
    replace_blocks(0, 0, ChunkList{std::move(chunk)});
}

namespace {

// Lays out at most `batch` chunks from `first` in state `entry`; where it
// stops early, `cut` takes the state there.
ChunkRun lay_out_batch(const Document& document, const LayoutSettings& settings, std::size_t first,
                       const LayoutEntry& entry, std::size_t batch, std::optional<LayoutEntry>& cut) {
    std::size_t made = 0;
    const ChunkStop stop = [&](std::size_t, const LayoutEntry& state) {
        // With a batch of 2 the first call lets the run go on and the second saves the state and
        // stops. A run that reaches the document's end first leaves `cut` empty, which means no
        // open tail.
        if (++made < batch) return false;
        cut = state;
        return true;
    };
    return lay_out_chunks(document, settings, first, entry, stop);
}

// How far back from a place a line start is looked for.
constexpr std::size_t kLineStartSearch = 1 << 16;
// How close to a gap's start a place must be to be reached by filling the
// gap from its start rather than by laying out from near the place.
constexpr std::size_t kNearElements = 1 << 13;
// The most chunks laid out at once while filling near the view.
constexpr std::size_t kCoverBatch = 256;

bool ends_line(const ElementKind& kind) {
    if (std::holds_alternative<element_kind::Break>(kind)) return !is_soft_break(kind);
    return acts_as_hard_return(kind);
}

// The element after the nearest line-ending element before `index` (the
// index itself when one ends right before it), not below `floor`; `index`
// when none lies within the search.
std::size_t line_start_before(const ElementStore& elements, std::size_t index, std::size_t floor) {
    index = std::min(index, elements.size());
    if (index <= floor) return floor;
    const std::size_t lowest = std::max(floor, index > kLineStartSearch ? index - kLineStartSearch : 0);
    auto it = elements.begin() + static_cast<std::ptrdiff_t>(index);
    // The iterator stands on element `i - 1` when it is looked at; if element 41 ends a line, 42
    // is given.
    for (std::size_t i = index; i > lowest; --i) {
        --it;
        if (ends_line(it->kind)) return i;
    }
    return lowest == floor ? floor : index;
}

// A laid-out chunk starting at element `first` and row `row`, appended to
// a flat layout.
void flatten_laid_out(FlatLayout& flat, const LayoutChunk& chunk, std::size_t first, std::uint32_t row) {
    const auto base = static_cast<std::uint32_t>(first);
    for (std::uint32_t e = 0; e < chunk.element_count; ++e) {
        flat.positions.push_back({row + chunk.positions[e].row, chunk.positions[e].col});
    }
    flat.styles.insert(flat.styles.end(), chunk.styles.begin(), chunk.styles.end());
    for (const auto& line : chunk.lines) {
        auto& out = flat.lines.emplace_back(line);
        for (ScreenCell& cell : out) cell.element += base;
    }
    for (ObjectPlacement placement : chunk.placements) {
        placement.row += row;
        placement.element += base;
        flat.placements.push_back(std::move(placement));
    }
}

// The most elements dropped chunks next to each other join into one exact
// gap (laid out again together).
constexpr std::size_t kMergedElements = 1 << 12;

}  // namespace

// Runs over the codes from `from` up to `end`, changing `state` without placing any text, and
// leaves checkpoints that later calls can begin at. The format is worked on as a copy and wrapped
// in a new shared object only when its value has changed, so states along unformatted text share
// one.
void ScreenLayout::apply_codes(const Document& document, std::size_t from, std::size_t end, CodeState& state) {
    if (from >= end) return;
    FormatState format = *state.format;
    bool format_changed = false;
    // The first multiple strictly after `from`: with checkpoints K apart, a start at K - 1 gives K
    // and a start at K gives 2K.
    std::size_t mark = (from / kCheckpointElements + 1) * kCheckpointElements;
    const auto note_up_to = [&](std::size_t index) {
        for (; mark <= index && mark <= end; mark += kCheckpointElements) {
            if (format_changed && !(format == *state.format)) state.format = std::make_shared<const FormatState>(format);
            format_changed = false;
            checkpoints_.try_emplace(mark, state);
        }
    };
    // Attributes and codes that change the format are never part of a plain
    // stretch (the tab codes of built text change none).
    document.elements.for_each_piece(from, [&](std::size_t i, ByteView, const Element* element) {
        if (i >= end) return false;
        // Noted before the element is applied: a checkpoint holds the state in front of its
        // element.
        note_up_to(i);
        if (element == nullptr || i < from) return true;
        if (const auto* attribute = std::get_if<element_kind::Attribute>(&element->kind)) {
            state.style = apply_attribute_style(state.style, attribute->attribute, attribute->on);
        } else if (const auto* code = std::get_if<element_kind::Format>(&element->kind)) {
            if (std::holds_alternative<format_kind::TableDefinition>(code->code->kind)) {
                state.table = TableCodeSeen::Definition;
            }
            if (std::holds_alternative<format_kind::TableOff>(code->code->kind)) state.table = TableCodeSeen::Off;
            apply_format_code(format, *code->code);
            format_changed = true;
        }
        return true;
    });
    // After the last piece, checkpoints up to and including `end` may still be due; `scan_codes`
    // relies on the one at `end`.
    note_up_to(end);
    if (format_changed && !(format == *state.format)) state.format = std::make_shared<const FormatState>(format);
}

// Finds the state at `start` from the codes alone, with no layout of the text between, and turns
// it into the entry of a fresh line.
LayoutEntry ScreenLayout::line_start_state(const Document& document, const LayoutSettings& settings,
                                           std::size_t from, const LayoutEntry& at_from, std::size_t start) {
    CodeState state{at_from.format, at_from.style, at_from.last_table_code};
    // `upper_bound` gives the first checkpoint after `start`, so the one before it is the nearest
    // usable. With checkpoints at K and 2K and `start` at 2K + 5, five elements are left to apply.
    auto note = checkpoints_.upper_bound(start);
    if (note != checkpoints_.begin() && std::prev(note)->first > from) {
        --note;
        from = note->first;
        state = note->second;
    }
    apply_codes(document, from, start, state);
    return line_start_entry(settings, std::move(state.format), state.style, state.table);
}

// Notes checkpoints ahead of need, a slice per call, so that a jump deep into the document has few
// codes to apply. Gives false once nothing is left to scan.
bool ScreenLayout::scan_codes(const Document& document) {
    if (codes_scanned_) return false;
    // About a million elements a slice.
    constexpr int kNotesPerSlice = 16;
    const LayoutEntry& initial = blocks_.front().chunks.front()->entry;
    for (int n = 0; n < kNotesPerSlice; ++n) {
        const std::size_t next = scanned_to_ + kCheckpointElements;
        // No checkpoint is noted past the document, and without a format in the first chunk there
        // is no state to begin from. `n > 0` tells whether this call got anywhere.
        if (next > document.elements.size() || !initial.format) {
            codes_scanned_ = true;
            return n > 0;
        }
        if (!checkpoints_.contains(next)) {
            // Element 0 has no checkpoint of its own; any other `scanned_to_` is the place of one,
            // which the scan left and `update` kept.
            CodeState state = scanned_to_ == 0 ? CodeState{initial.format, initial.style, initial.last_table_code}
                                                : checkpoints_.at(scanned_to_);
            apply_codes(document, scanned_to_, next, state);
        }
        scanned_to_ = next;
    }
    return true;
}

// Throws away chunks, gaps and checkpoints alike and lays out the first batch from the initial
// state. The state where it was cut becomes the open tail.
void ScreenLayout::rebuild(const Document& document, const LayoutSettings& settings) {
    checkpoints_.clear();
    scanned_to_ = 0;
    codes_scanned_ = false;
    std::optional<LayoutEntry> cut;
    ChunkRun run =
        lay_out_batch(document, settings, 0, initial_layout_entry(document, settings), chunks_per_batch_, cut);
    replace_blocks(0, blocks_.size(), std::move(run.chunks));
    tail_ = std::move(cut);
}

// Takes one step towards a full layout and gives false when none is left. Estimated gaps come
// before the tail; exact ones are left, since their rows are already known.
bool ScreenLayout::extend_batch(const Document& document, const LayoutSettings& settings) {
    if (const std::optional<Place> gap = first_gap()) {
        fill(document, settings, gap, gap->first_element, chunk_at(*gap).entry, chunks_per_batch_);
        return true;
    }
    if (!tail_) return false;
    extend_tail(document, settings);
    return true;
}

void ScreenLayout::extend_tail(const Document& document, const LayoutSettings& settings) {
    // The new state goes to a local first because the run still reads `*tail_`.
    std::optional<LayoutEntry> cut;
    ChunkRun run = lay_out_batch(document, settings, element_count(), *tail_, chunks_per_batch_, cut);
    // The last block takes the new chunks, so that blocks stay full.
    const std::size_t last = blocks_.size() - 1;
    ChunkList chunks = blocks_[last].chunks;
    chunks.insert(chunks.end(), run.chunks.begin(), run.chunks.end());
    replace_blocks(last, blocks_.size(), std::move(chunks));
    tail_ = std::move(cut);
}

// Lays out batch after batch at the tail until both the element and the row exist or the document
// ends. Gaps count as existing here and stay unfilled.
void ScreenLayout::extend(const Document& document, const LayoutSettings& settings, std::size_t index,
                          std::uint32_t row) {
    while (tail_ && (index >= element_count() || row >= line_count())) extend_tail(document, settings);
}

// Brings the layout in line with an edit the document already holds. It goes back to a chunk the
// edit cannot have touched and lays out from there until it falls in with an old chunk, a gap or
// the end, or the batch is used up. Old chunks are found by old element numbers, the document by
// new ones, so places past the edit are converted by `delta`.
void ScreenLayout::update(const Document& document, const LayoutSettings& settings, const EditedStretch& edit) {
    if (edit.removed == 0 && edit.inserted == 0) return;
    // The notes before the edit still hold.
    checkpoints_.erase(checkpoints_.upper_bound(edit.position), checkpoints_.end());
    // Rounded down to a checkpoint that is still there: an edit at 2K + 7 takes a scan that was
    // further on back to 2K.
    scanned_to_ = std::min(scanned_to_, edit.position / kCheckpointElements * kCheckpointElements);
    codes_scanned_ = false;
    const std::size_t old_count = element_count();
    // With an open tail the document goes on past the laid-out elements.
    const std::size_t position = tail_ ? edit.position : std::min(edit.position, old_count);
    const std::size_t old_end = tail_ ? position + edit.removed : std::min(position + edit.removed, old_count);
    const std::size_t new_end = position + edit.inserted;
    // Replacing 2 elements at 100 by 5 gives an `old_end` of 102, a `new_end` of 105 and a `delta`
    // of 3, so old element 110 is now 113.
    const auto delta = static_cast<std::ptrdiff_t>(new_end) - static_cast<std::ptrdiff_t>(old_end);
    const auto shifted = [delta](std::size_t at) {
        return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + delta);
    };
    // An edit past everything laid out and past what was read ahead there
    // changes nothing laid out.
    if (tail_ && position >= old_count + tail_->reach_ahead) return;

    // The latest chunk whose start state the edit cannot have touched: it
    // starts at or before the edit and nothing laid out before it read
    // elements from the edit on.
    Place restart = place_of_element(std::min(position, old_count));
    // A chunk starting at 500 whose entry reaches 20 ahead depends on elements up to 519, so an
    // edit at 510 goes back at least one chunk more. At the document's start `previous` fails and
    // ends the loop.
    while (restart.first_element + chunk_at(restart).entry.reach_ahead > position && previous(restart)) {}
    const bool at_start = restart.block == 0 && restart.index == 0;
    const LayoutChunk& restart_chunk = chunk_at(restart);

    // A gap at the document's start is not handled this way, because the initial state has to be
    // worked out again from the edited document.
    if (estimated_gap(restart_chunk) && !at_start) {
        // An edit in a gap: the gap takes it in, up to the first chunk
        // starting at or after the edit's end, whose state is checked when
        // the gap is filled.
        Place after = restart;
        bool found = false;
        while (next(after)) {
            if (after.first_element >= old_end && after.first_element > restart.first_element) {
                found = true;
                break;
            }
        }
        if (found) {
            // A gap from 1000 to 5000 with 10 elements inserted becomes one of 4010 in the same
            // starting state; its rows are estimated anew.
            replace_chunks(restart.block, restart.index, after.block, after.index,
                           {make_gap(restart_chunk.entry, shifted(after.first_element) - restart.first_element)});
        } else if (tail_) {
            // Copied before `replace_chunks` lets go of the chunk it sits in. The gap then needs
            // no chunk of its own: the open tail begins where the gap did.
            const LayoutEntry entry = restart_chunk.entry;
            replace_chunks(restart.block, restart.index, blocks_.size() - 1, blocks_.back().chunks.size(), {});
            tail_ = entry;
        } else {
            replace_chunks(restart.block, restart.index, blocks_.size() - 1, blocks_.back().chunks.size(),
                           {make_gap(restart_chunk.entry, shifted(old_count) - restart.first_element)});
        }
        return;
    }
    const LayoutEntry entry = at_start ? initial_layout_entry(document, settings) : restart_chunk.entry;

    // Stop where the new layout meets an old chunk at the same place after
    // the edit in the same state: from there on nothing differs. Where it
    // reaches a gap, the gap's rest takes the state reached. Past the old
    // laid-out part, or after a batch of chunks, the place reached becomes
    // the open tail.
    enum class Stop { Document, Met, Gap, Tail };
    Stop how = Stop::Document;
    Place candidate = restart;
    bool more = true;
    LayoutEntry reached;
    std::size_t reached_old = 0;
    std::size_t made = 0;
    const bool had_tail = tail_.has_value();
    const ChunkStop stop = [&](std::size_t at, const LayoutEntry& state) {
        if (at >= new_end) {
            const std::size_t old_at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) - delta);
            if (had_tail && old_at >= old_count) {
                how = Stop::Tail;
                reached = state;
                return true;
            }
            // The layout moves forward from call to call, so the candidate does too. It settles on
            // the chunk holding `old_at`, or on an empty one starting right there.
            while (more) {
                const std::size_t end = candidate.first_element + chunk_at(candidate).element_count;
                if (end > old_at || (end == old_at && candidate.first_element == old_at)) break;
                more = next(candidate);
            }
            if (more) {
                const LayoutChunk& chunk = chunk_at(candidate);
                // An exact gap laid out from the same state gives the chunk it was.
                if ((!chunk.gap || chunk.exact) && candidate.first_element == old_at && chunk.entry.same_as(state)) {
                    how = Stop::Met;
                    return true;
                }
                // An estimated gap has nothing laid out to compare with, so the run ends here and
                // the gap carries on from the new state.
                if (estimated_gap(chunk)) {
                    how = Stop::Gap;
                    reached = state;
                    reached_old = old_at;
                    return true;
                }
            }
        }
        if (++made < chunks_per_batch_) return false;
        // An edit whose effects run on is cut after a batch; the old chunks behind that point are
        // given up and laid out again from the tail.
        how = Stop::Tail;
        reached = state;
        return true;
    };
    ChunkRun run = lay_out_chunks(document, settings, restart.first_element, entry, stop);

    switch (how) {
        case Stop::Met:
            // The chunks from the candidate on stay unchanged, since their numbers count from
            // their own starts; the block sums absorb the shift.
            replace_chunks(restart.block, restart.index, candidate.block, candidate.index, std::move(run.chunks));
            break;
        case Stop::Gap: {
            // Both numbers are old ones, so their difference needs no conversion: a gap ending at
            // 5000 and reached at 1200 keeps 3800 elements.
            const std::size_t gap_end = candidate.first_element + chunk_at(candidate).element_count;
            run.chunks.push_back(make_gap(reached, gap_end - reached_old));
            replace_chunks(restart.block, restart.index, candidate.block, candidate.index + 1, std::move(run.chunks));
            break;
        }
        case Stop::Tail:
        case Stop::Document:
            replace_chunks(restart.block, restart.index, blocks_.size() - 1, blocks_.back().chunks.size(),
                           std::move(run.chunks));
            if (how == Stop::Tail) {
                tail_ = std::move(reached);
            } else {
                tail_.reset();
            }
            break;
    }
}

// Puts `middle` in place of the chunks from the first place up to, not including, the end place.
// An end index equal to the block's size removes through its last chunk, and equal first and end
// places just insert.
void ScreenLayout::replace_chunks(std::size_t first_block, std::size_t first_index, std::size_t end_block,
                                  std::size_t end_index, ChunkList middle) {
    const ChunkList& head = blocks_[first_block].chunks;
    // Copied, not moved, because the head and the rest can be parts of the same block.
    ChunkList chunks(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(first_index));
    chunks.insert(chunks.end(), std::make_move_iterator(middle.begin()), std::make_move_iterator(middle.end()));
    const ChunkList& rest = blocks_[end_block].chunks;
    chunks.insert(chunks.end(), rest.begin() + static_cast<std::ptrdiff_t>(std::min(end_index, rest.size())),
                  rest.end());
    if (chunks.empty()) {
        // Never left without a chunk: the document's start holds one.
        auto chunk = std::make_shared<LayoutChunk>();
        chunk->lines.resize(1);
        chunk->positions.push_back({0, 0});
        chunks.push_back(std::move(chunk));
    }
    replace_blocks(first_block, end_block + 1, std::move(chunks));
}

std::shared_ptr<const LayoutChunk> ScreenLayout::make_gap(const LayoutEntry& entry, std::size_t elements) const {
    auto gap = std::make_shared<LayoutChunk>();
    gap->entry = entry;
    gap->gap = true;
    gap->element_count = static_cast<std::uint32_t>(std::min<std::size_t>(elements, UINT32_MAX));
    // Rounded up, with at least one row for a gap that has elements: 4010 at 40 a row give 101.
    const double rows = std::ceil(static_cast<double>(elements) / elements_per_row());
    gap->gap_rows = elements == 0 ? 0 : static_cast<std::uint32_t>(std::clamp(rows, 1.0, 1e8));
    return gap;
}

// The average outside estimated gaps, so that guesses do not feed on themselves. Below 1000
// elements it would say little and 40 is used; 50000 elements in 1000 rows give 50.
double ScreenLayout::elements_per_row() const {
    const std::size_t elements = element_count() - gap_elements_;
    const std::uint32_t rows = line_count() - gap_rows_;
    if (elements < 1000 || rows == 0) return 40.0;
    return std::max(1.0, static_cast<double>(elements) / rows);
}

// Lays out from `start` inside a gap, or past the open tail when no gap is given, and splices the
// result in. What lies between the gap's beginning and `start` stays a gap in its old state.
void ScreenLayout::fill(const Document& document, const LayoutSettings& settings, std::optional<Place> gap,
                        std::size_t start, const LayoutEntry& entry, std::size_t batch) {
    ChunkList chunks;
    Place from;
    if (gap) {
        from = *gap;
        if (start > from.first_element) chunks.push_back(make_gap(chunk_at(from).entry, start - from.first_element));
    } else {
        // Past the open tail: the tail's state begins a gap up to `start`.
        from.block = blocks_.size() - 1;
        from.index = blocks_.back().chunks.size();
        from.first_element = element_count();
        from.first_row = line_count();
        if (start > from.first_element) chunks.push_back(make_gap(*tail_, start - from.first_element));
    }
    enum class Stop { Document, Met, Gap, Tail };
    Stop how = Stop::Document;
    std::optional<Place> candidate = gap;
    LayoutEntry reached;
    std::size_t reached_at = 0;
    std::size_t made = 0;
    const ChunkStop stop = [&](std::size_t at, const LayoutEntry& state) {
        while (candidate) {
            const std::size_t end = candidate->first_element + chunk_at(*candidate).element_count;
            if (end > at || (end == at && candidate->first_element == at)) break;
            if (!next(*candidate)) candidate.reset();
        }
        if (candidate) {
            const LayoutChunk& chunk = chunk_at(*candidate);
            // The gap being filled must not be taken for an old chunk that the run has met, even
            // where its state is the same.
            const bool own = gap && candidate->block == gap->block && candidate->index == gap->index;
            if (!own && (!chunk.gap || chunk.exact) && candidate->first_element == at && chunk.entry.same_as(state)) {
                how = Stop::Met;
                return true;
            }
            // An exact gap is laid out again whole, so that its rows stay exact.
            if ((!own && estimated_gap(chunk)) || (!(own && chunk.exact) && ++made >= batch)) {
                // The batch can also run out inside a laid-out chunk whose state differs; the rest
                // of that chunk then turns into a gap. Later chunks stay, to be compared when that
                // gap is filled.
                how = Stop::Gap;
                reached = state;
                reached_at = at;
                return true;
            }
            return false;
        }
        if (++made < batch) return false;
        how = Stop::Tail;
        reached = state;
        return true;
    };
    // `entry` may refer into a chunk or to `tail_`, which are replaced below, so it is not read
    // after this run.
    ChunkRun run = lay_out_chunks(document, settings, start, entry, stop);
    chunks.insert(chunks.end(), std::make_move_iterator(run.chunks.begin()), std::make_move_iterator(run.chunks.end()));

    switch (how) {
        case Stop::Met:
            replace_chunks(from.block, from.index, candidate->block, candidate->index, std::move(chunks));
            break;
        case Stop::Gap: {
            // Filling a gap from 1000 to 5000 from 2000 and stopping at 3500 leaves a gap of 1000
            // elements before the new chunks and one of 1500 after them.
            const std::size_t gap_end = candidate->first_element + chunk_at(*candidate).element_count;
            chunks.push_back(make_gap(reached, gap_end - reached_at));
            replace_chunks(from.block, from.index, candidate->block, candidate->index + 1, std::move(chunks));
            break;
        }
        case Stop::Tail:
        case Stop::Document:
            replace_chunks(from.block, from.index, blocks_.size() - 1, blocks_.back().chunks.size(), std::move(chunks));
            if (how == Stop::Tail) {
                tail_ = std::move(reached);
            } else {
                tail_.reset();
            }
            break;
    }
}

bool ScreenLayout::laid_out(std::size_t index) const {
    // The end position belongs to the last chunk, and with an open tail it is not known yet.
    if (index >= element_count()) return !tail_ && !chunk_at(place_of_element(index)).gap;
    return !chunk_at(place_of_element(index)).gap;
}

std::optional<ScreenLayout::Place> ScreenLayout::gap_of(std::size_t index) const {
    if (tail_ && index >= element_count()) return std::nullopt;
    const Place place = place_of_element(index);
    if (!chunk_at(place).gap) return std::nullopt;
    return place;
}

std::optional<ScreenLayout::Place> ScreenLayout::first_gap() const {
    if (gap_count_ == 0) return std::nullopt;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        if (blocks_[b].gaps == 0) continue;
        Place place;
        place.block = b;
        place.first_element = block_elements_[b];
        place.first_row = block_rows_[b];
        return walk_block(place, [](const Place&, const LayoutChunk& chunk) { return !estimated_gap(chunk); });
    }
    return std::nullopt;
}

// Lays out the gap or tail stretch around an element, beginning about `rows_back` rows before it.
// Deep in a gap it starts at a line start whose state comes from the codes alone, which skips
// laying out what lies before. The element must not be laid out already, since without a gap the
// tail is assumed.
void ScreenLayout::fill_toward(const Document& document, const LayoutSettings& settings, std::size_t index,
                               std::uint32_t rows_back) {
    const std::optional<Place> gap = gap_of(index);
    if (!gap && !tail_) return;
    const std::size_t gap_first = gap ? gap->first_element : element_count();
    const LayoutEntry& gap_entry = gap ? chunk_at(*gap).entry : *tail_;
    const auto back = static_cast<std::size_t>(rows_back * elements_per_row());
    // 50 rows back at 40 elements a row are 2000 elements, so this takes in places up to 10192
    // past the gap's beginning. It also keeps `index - back` below from falling under that
    // beginning.
    if (index <= gap_first + back + kNearElements || (gap && chunk_at(*gap).exact)) {
        fill(document, settings, gap, gap_first, gap_entry, kCoverBatch);
        return;
    }
    const std::size_t start = line_start_before(document.elements, index - back, gap_first);
    if (start == gap_first) {
        fill(document, settings, gap, gap_first, gap_entry, kCoverBatch);
        return;
    }
    fill(document, settings, gap, start, line_start_state(document, settings, gap_first, gap_entry, start),
         kCoverBatch);
}

// Names the first thing that keeps the view from being complete: the element's own place, then
// rows before it, rows after it, and last the open tail.
std::optional<ScreenLayout::Need> ScreenLayout::first_need(std::size_t index, std::uint32_t rows_before,
                                                           std::uint32_t rows_after) const {
    if (!laid_out(index)) return Need{Need::Kind::Place, {}, 0};
    const Place at = place_of_element(index);
    // Rows before: a gap met there is laid out from near its end.
    std::uint32_t rows = 0;
    Place place = at;
    while (rows < rows_before && previous(place)) {
        const LayoutChunk& chunk = chunk_at(place);
        // Empty gaps are passed over: filling aims at a gap's last element, and they have none.
        if (chunk.gap && chunk.element_count > 0) return Need{Need::Kind::Before, place, rows_before - rows};
        rows += chunk_rows(chunk);
    }
    // Rows after: gaps met there are filled from their start.
    rows = 0;
    place = at;
    while (true) {
        const LayoutChunk& chunk = chunk_at(place);
        if (chunk.gap) return Need{Need::Kind::After, place, 0};
        rows += chunk_rows(chunk);
        if (rows > rows_after) return std::nullopt;
        if (!next(place)) break;
    }
    if (tail_) return Need{Need::Kind::Tail, {}, 0};
    return std::nullopt;
}

bool ScreenLayout::covers(std::size_t index, std::uint32_t rows_before, std::uint32_t rows_after) const {
    return !first_need(index, rows_before, rows_after);
}

// Works until `first_need` finds nothing missing. The need is worked out afresh at each step,
// because a step replaces chunks and makes earlier places useless.
void ScreenLayout::cover(const Document& document, const LayoutSettings& settings, std::size_t index,
                         std::uint32_t rows_before, std::uint32_t rows_after) {
    index = std::min(index, document.elements.size());
    // Each step lays out some more; the bound only guards against a layout
    // that never settles.
    for (int step = 0; step < 100000; ++step) {
        const std::optional<Need> need = first_need(index, rows_before, rows_after);
        if (!need) return;
        switch (need->kind) {
            case Need::Kind::Place: fill_toward(document, settings, index, 0); break;
            case Need::Kind::Before: {
                const LayoutChunk& gap = chunk_at(need->place);
                // Aiming at the gap's last element lays out the rows next to the view and can
                // leave the far part of a large gap alone.
                fill_toward(document, settings, need->place.first_element + gap.element_count - 1, need->rows);
                break;
            }
            case Need::Kind::After:
                fill(document, settings, need->place, need->place.first_element, chunk_at(need->place).entry,
                     chunks_per_batch_);
                break;
            case Need::Kind::Tail: extend_tail(document, settings); break;
        }
    }
}

// Replaces the blocks from `first_block` up to `end_block` and brings the totals and running sums
// up to date. `drop_far` changes chunks without it, as it alters none of those numbers.
void ScreenLayout::replace_blocks(std::size_t first_block, std::size_t end_block, ChunkList chunks) {
    std::vector<Block> fresh;
    const std::size_t count = chunks.size();
    const std::size_t block_count = std::max<std::size_t>((count + kChunksPerBlock - 1) / kChunksPerBlock, 1);
    for (std::size_t b = 0; b < block_count; ++b) {
        Block block;
        // Shares the chunks out evenly: 10 chunks over 3 blocks are cut at 0, 3, 6 and 10.
        const std::size_t from = b * count / block_count;
        const std::size_t to = (b + 1) * count / block_count;
        block.chunks.assign(chunks.begin() + static_cast<std::ptrdiff_t>(from),
                            chunks.begin() + static_cast<std::ptrdiff_t>(to));
        for (const auto& chunk : block.chunks) {
            block.elements += chunk->element_count;
            block.rows += chunk_rows(*chunk);
            if (!chunk->gap) ++block.laid;
            if (estimated_gap(*chunk)) {
                ++block.gaps;
                block.gap_elements += chunk->element_count;
                block.gap_rows += chunk->gap_rows;
            }
            for (const ObjectPlacement& placement : chunk->placements) {
                // Raised but not lowered when chunks go, so it is an upper bound, which is enough
                // for `placements_covering`.
                tallest_placement_ = std::max<std::uint32_t>(tallest_placement_, placement.rows);
            }
        }
        fresh.push_back(std::move(block));
    }
    for (std::size_t b = first_block; b < end_block; ++b) {
        gap_count_ -= blocks_[b].gaps;
        gap_elements_ -= blocks_[b].gap_elements;
        gap_rows_ -= blocks_[b].gap_rows;
    }
    for (const Block& block : fresh) {
        gap_count_ += block.gaps;
        gap_elements_ += block.gap_elements;
        gap_rows_ += block.gap_rows;
    }
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(first_block),
                  blocks_.begin() + static_cast<std::ptrdiff_t>(end_block));
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(first_block), std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
    // Sum `b` is the count before block `b` and the last one is the total, hence one more than
    // there are blocks.
    block_elements_.resize(blocks_.size() + 1);
    block_rows_.resize(blocks_.size() + 1);
    block_elements_[0] = 0;
    block_rows_[0] = 0;
    for (std::size_t b = first_block; b < blocks_.size(); ++b) {
        block_elements_[b + 1] = block_elements_[b] + blocks_[b].elements;
        block_rows_[b + 1] = block_rows_[b] + blocks_[b].rows;
    }
}

// An index at or past the end gives the last chunk, which also holds the end position. Otherwise
// the sums narrow it to a block and a walk finds the chunk.
ScreenLayout::Place ScreenLayout::place_of_element(std::size_t index) const {
    if (index >= element_count()) {
        Place last;
        last.block = blocks_.size() - 1;
        last.index = blocks_[last.block].chunks.size() - 1;
        last.first_element = element_count() - chunk_at(last).element_count;
        last.first_row = line_count() - static_cast<std::uint32_t>(chunk_rows(chunk_at(last)));
        return last;
    }
    // The first block that ends past the index.
    const auto it = std::upper_bound(block_elements_.begin() + 1, block_elements_.end(), index);
    Place place;
    // With blocks ending at 100 and 250, element 100 belongs to the second, as the first holds 0
    // to 99.
    place.block = static_cast<std::size_t>(it - (block_elements_.begin() + 1));
    place.first_element = block_elements_[place.block];
    place.first_row = block_rows_[place.block];
    return walk_block(place, [index](const Place& p, const LayoutChunk& chunk) {
        return p.first_element + chunk.element_count <= index;
    });
}

ScreenLayout::Place ScreenLayout::place_of_row(std::uint32_t row) const {
    row = std::min(row, line_count() - 1);
    const auto it = std::upper_bound(block_rows_.begin() + 1, block_rows_.end(), row);
    Place place;
    place.block = static_cast<std::size_t>(it - (block_rows_.begin() + 1));
    place.first_element = block_elements_[place.block];
    place.first_row = block_rows_[place.block];
    return walk_block(
        place, [row](const Place& p, const LayoutChunk& chunk) { return p.first_row + chunk_rows(chunk) <= row; });
}

bool ScreenLayout::next(Place& place) const {
    const LayoutChunk& chunk = chunk_at(place);
    if (place.index + 1 < blocks_[place.block].chunks.size()) {
        ++place.index;
    } else if (place.block + 1 < blocks_.size()) {
        ++place.block;
        place.index = 0;
    } else {
        return false;
    }
    // `chunk` is still the one stepped over, whose size leads to the next start; `previous`
    // instead subtracts the size of the chunk it arrives at.
    place.first_element += chunk.element_count;
    place.first_row += chunk_rows(chunk);
    return true;
}

bool ScreenLayout::previous(Place& place) const {
    if (place.index > 0) {
        --place.index;
    } else if (place.block > 0) {
        --place.block;
        place.index = blocks_[place.block].chunks.size() - 1;
    } else {
        return false;
    }
    const LayoutChunk& chunk = chunk_at(place);
    place.first_element -= chunk.element_count;
    place.first_row -= chunk_rows(chunk);
    return true;
}

LayoutPosition ScreenLayout::position(std::size_t index) const {
    if (tail_ && index >= element_count()) return {line_count(), 0};
    index = std::min(index, element_count());
    const Place place = place_of_element(index);
    const LayoutChunk& chunk = chunk_at(place);
    if (chunk.gap) {
        // An estimate: the gap's rows shared out evenly.
        const std::size_t into = index - place.first_element;
        // Element 2005 of a gap of 4010 elements and 101 rows lands on its row 50; the product is
        // taken in 64 bits so that it cannot overflow.
        const auto row = chunk.element_count == 0
                             ? 0
                             : static_cast<std::uint32_t>(std::uint64_t{chunk.gap_rows} * into / chunk.element_count);
        return {place.first_row + row, 0};
    }
    // For the end position the index equals the chunk's element count and reads the extra position
    // kept there.
    const LayoutPosition rel = chunk.positions[index - place.first_element];
    return {place.first_row + rel.row, rel.col};
}

StyleFlags ScreenLayout::style(std::size_t index) const {
    if (tail_ && index >= element_count()) return tail_->style;
    const Place place = place_of_element(index);
    const LayoutChunk& chunk = chunk_at(place);
    if (chunk.gap) return chunk.entry.style;
    return chunk.styles[index - place.first_element];
}

LayoutRow ScreenLayout::row(std::uint32_t row) const {
    const Place place = place_of_row(row);
    const LayoutChunk& chunk = chunk_at(place);
    if (chunk.gap) return {{}, place.first_element, {}};
    return {chunk.lines[row - place.first_row], place.first_element, chunk.styles};
}

// Gives the blocks whose top row lies in the range, in document numbers. One that starts above and
// hangs into it is left out; `placements_covering` looks further up for those.
std::vector<ObjectPlacement> ScreenLayout::placements_in(std::uint32_t first, std::uint32_t end) const {
    std::vector<ObjectPlacement> out;
    if (first >= end || first >= line_count()) return out;
    Place place = place_of_row(first);
    do {
        if (place.first_row >= end) break;
        for (const ObjectPlacement& placement : chunk_at(place).placements) {
            const std::uint32_t top = place.first_row + placement.row;
            if (top < first || top >= end) continue;
            ObjectPlacement copy = placement;
            copy.row = top;
            copy.element = static_cast<std::uint32_t>(place.first_element + placement.element);
            out.push_back(std::move(copy));
        }
    } while (next(place));
    return out;
}

std::vector<std::size_t> ScreenLayout::objects_between(std::uint32_t first, std::uint32_t last) const {
    std::vector<std::size_t> out;
    if (first > last) return out;
    // An element's position can sit on the row just past its chunk's lines
    // (the fresh line a chunk ends on), so the chunk before is looked at too.
    Place place = place_of_row(std::min(first, line_count() - 1));
    // At the first chunk this fails and leaves the place as it is.
    previous(place);
    do {
        if (place.first_row > last) break;
        const LayoutChunk& chunk = chunk_at(place);
        if (chunk.gap) continue;
        for (const std::uint32_t e : chunk.objects) {
            const std::uint64_t row = std::uint64_t{place.first_row} + chunk.positions[e].row;
            if (first <= row && row <= last) out.push_back(place.first_element + e);
        }
    } while (next(place));
    return out;
}

std::vector<ObjectPlacement> ScreenLayout::placements_covering(std::uint32_t row) const {
    if (tallest_placement_ == 0) return {};
    // With a tallest block of 10 rows, one covering row 50 starts at 41 or later; one that starts
    // at 42 with 5 rows ends at 46 and is removed below.
    const std::uint32_t first = row >= tallest_placement_ - 1 ? row - (tallest_placement_ - 1) : 0;
    std::vector<ObjectPlacement> out = placements_in(first, row + 1);
    std::erase_if(out, [row](const ObjectPlacement& p) { return row >= std::uint64_t{p.row} + p.rows; });
    return out;
}

std::optional<std::pair<std::size_t, std::size_t>> ScreenLayout::elements_on_row(std::uint32_t row) const {
    std::optional<std::pair<std::size_t, std::size_t>> found;
    for_each_position_on_row(row, [&](std::size_t index, LayoutPosition) {
        if (!found) {
            found = {index, index};
        } else {
            found->first = std::min(found->first, index);
            found->second = std::max(found->second, index);
        }
    });
    return found;
}

// Gives the last table code seen where the element's chunk starts, and that start; codes between
// it and the element are not counted in.
std::pair<TableCodeSeen, std::size_t> ScreenLayout::table_code_before_chunk_of(std::size_t index) const {
    const Place place = place_of_element(index);
    return {chunk_at(place).entry.last_table_code, place.first_element};
}

std::pair<std::shared_ptr<const FormatState>, std::size_t> ScreenLayout::format_before_chunk_of(
    std::size_t index) const {
    const Place place = place_of_element(index);
    return {chunk_at(place).entry.format, place.first_element};
}

std::size_t ScreenLayout::chunk_count() const {
    std::size_t count = 0;
    for (const Block& block : blocks_) count += block.chunks.size();
    return count;
}

// Replaces laid-out chunks wholly outside the rows by exact gaps, which give up cells, positions
// and styles but keep the starting state, the element count and the rows. Rows elsewhere keep
// their numbers.
void ScreenLayout::drop_far(std::uint32_t first_row, std::uint32_t end_row) {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        Block& block = blocks_[b];
        if (block.laid == 0 || (first_row <= block_rows_[b] && block_rows_[b + 1] <= end_row)) continue;
        ChunkList out;
        out.reserve(block.chunks.size());
        // The exact gap that following dropped chunks join (last in `out`).
        std::shared_ptr<LayoutChunk> run;
        std::uint32_t row = block_rows_[b];
        for (std::size_t i = 0; i < block.chunks.size(); ++i) {
            std::shared_ptr<const LayoutChunk>& chunk = block.chunks[i];
            const std::uint32_t rows = chunk_rows(*chunk);
            // The chunk holding the document's end stays, because the end position is read from
            // it.
            const bool holds_end = !tail_ && b + 1 == blocks_.size() && i + 1 == block.chunks.size();
            // Keeping rows 100 up to 200 drops a chunk on rows 90 to 99 but not one on rows 95 to
            // 104, part of which is inside.
            const bool drop = !chunk->gap && !holds_end && (row + rows <= first_row || row >= end_row);
            row += rows;
            // Exact gaps from earlier calls go on to the merging below; a chunk that stays ends
            // the run, since a gap must be one unbroken stretch.
            if (!drop && !chunk->exact) {
                out.push_back(std::move(chunk));
                run.reset();
                continue;
            }
            if (drop) --block.laid;
            if (run && run->element_count + chunk->element_count <= kMergedElements) {
                // `out` shares this gap, so adding to it here changes the one already in the list.
                run->element_count += chunk->element_count;
                run->gap_rows += rows;
                continue;
            }
            run = std::make_shared<LayoutChunk>();
            run->entry = chunk->entry;
            run->element_count = chunk->element_count;
            run->gap = true;
            run->exact = true;
            run->gap_rows = rows;
            out.push_back(run);
        }
        // Element counts, rows and estimated gaps are as before, so the block sums and totals
        // still hold.
        block.chunks = std::move(out);
    }
}

std::size_t ScreenLayout::chunks_with_cells() const {
    std::size_t count = 0;
    for (const Block& block : blocks_) count += block.laid;
    return count;
}

// Adds one chunk to the flat layout in document numbers. With a document, an exact gap is laid out
// again to get its real cells; without one it is treated like an estimated gap. Settings must come
// with the document, as they are used untested.
void ScreenLayout::flatten_chunk(FlatLayout& flat, const Place& place, const Document* document,
                                 const LayoutSettings* settings) const {
    const LayoutChunk& chunk = chunk_at(place);
    if (chunk.exact && document != nullptr) {
        const std::size_t end = place.first_element + chunk.element_count;
        const ChunkStop at_end = [end](std::size_t at, const LayoutEntry&) { return at >= end; };
        const ChunkRun again = lay_out_chunks(*document, *settings, place.first_element, chunk.entry, at_end);
        std::size_t first = place.first_element;
        std::uint32_t row = place.first_row;
        for (const auto& part : again.chunks) {
            flatten_laid_out(flat, *part, first, row);
            first += part->element_count;
            row += chunk_rows(*part);
        }
        return;
    }
    if (chunk.gap) {
        for (std::uint32_t e = 0; e < chunk.element_count; ++e) {
            flat.positions.push_back(position(place.first_element + e));
            flat.styles.push_back(chunk.entry.style);
        }
        flat.lines.resize(flat.lines.size() + chunk.gap_rows);
        return;
    }
    flatten_laid_out(flat, chunk, place.first_element, place.first_row);
}

FlatLayout ScreenLayout::flatten() const {
    FlatLayout flat;
    Place place = first_place();
    do {
        flatten_chunk(flat, place, nullptr, nullptr);
    } while (next(place));
    // The end position has no element of its own, so no chunk added it; with an open tail it is
    // not known.
    if (!tail_) flat.positions.push_back(position(element_count()));
    return flat;
}

FlatLayout ScreenLayout::flatten(const Document& document, const LayoutSettings& settings) const {
    FlatLayout flat;
    Place place = first_place();
    do {
        flatten_chunk(flat, place, &document, &settings);
    } while (next(place));
    if (!tail_) flat.positions.push_back(position(element_count()));
    return flat;
}

}  // namespace vt
