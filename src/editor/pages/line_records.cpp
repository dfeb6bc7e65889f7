/*
 * Stores lines compactly in blocks: a block has a base element index, small records with offsets
 * from it, and tables of states, drops and notes that its lines refer to by number. Reads find the
 * block first, helped by a remembered position, and then the record. The structure changes through
 * `replace`, which unpacks the blocks it touches into segments, packs them again and merely moves
 * the bases of the blocks behind. Large replacements park their old blocks until `release_retired`
 * frees them in small portions.
 */
#include "editor/pages/line_records.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vt {

namespace {

// How many of the latest table entries a new line is compared with before
// it gets an entry of its own.
constexpr std::size_t kLookBack = 8;

// Replacing more blocks than this at once leaves them to be freed later.
constexpr std::size_t kFreedAtOnce = 16;

std::size_t shifted(std::size_t index, std::ptrdiff_t delta) {
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index) + delta);
}

// The number of an entry equal to `value` among the last few of `table`
// (the one at `latest` first), adding it when there is none.
template <class T, class Same>
std::uint16_t entry_for(std::vector<T>& table, std::size_t latest, T value, Same same) {
    // A line usually shares the entry of the line before, so that one is tried first; a `latest`
    // equal to the table's size means there is none.
    if (latest < table.size() && same(table[latest], value)) return static_cast<std::uint16_t>(latest);
    // Looking back a few entries bounds the cost for each line. An equal entry further back is
    // simply stored twice, which takes space but changes no answer.
    const std::size_t from = table.size() - std::min(table.size(), kLookBack);
    for (std::size_t k = table.size(); k > from; --k) {
        if (same(table[k - 1], value)) return static_cast<std::uint16_t>(k - 1);
    }
    table.push_back(std::move(value));
    // Entry numbers have 16 bits, so a table must not outgrow 65536 entries; a line adds at most
    // one to each table.
    return static_cast<std::uint16_t>(table.size() - 1);
}

}  // namespace

void LineRecords::Block::add(LineSegment segment) {
    if (records.empty()) base = segment.start.index;
    const std::size_t latest_state = records.empty() ? states.size() : records.back().state;
    const std::size_t latest_drop = records.empty() ? drops.size() : records.back().drop;
    Record record;
    record.y = segment.start.y;
    // Offsets count from the block's base, so an edit before the block changes the base and no
    // record: index 5042 in a block based at 5000 is stored as 42.
    record.offset = static_cast<std::uint32_t>(segment.start.index - base);
    // A reach before the block's first element is never asked about:
    // nothing before a line start is edited when the line is kept.
    record.reach = static_cast<std::uint32_t>(std::max(segment.start.reach, base) - base);
    record.page = segment.start.page;
    State state{std::move(segment.start.format), segment.start.style, segment.start.indent, segment.start.right_indent};
    // Formats are compared by pointer here, so equal formats held in separate objects get separate
    // entries; `same_breaks` looks at their contents as well.
    record.state = entry_for(states, latest_state, std::move(state), [](const State& a, const State& b) {
        return a.format == b.format && a.style == b.style && a.indent == b.indent && a.right_indent == b.right_indent;
    });
    record.drop = entry_for(drops, latest_drop, std::move(segment.drop),
                            [](const LineDrop& a, const LineDrop& b) { return a == b; });
    // Most of the record stays small because notes are kept apart, for lines that have some. They
    // are added in line order, which the binary search in `segment` needs.
    if (segment.overfull || !segment.substituted.empty()) {
        Notes note{static_cast<std::uint32_t>(records.size()), kNoList, segment.overfull};
        if (!segment.substituted.empty()) {
            const auto known = std::find(name_lists.begin(), name_lists.end(), segment.substituted);
            // When the list is not found, this distance equals the table's size, which is the
            // number the list gets when it is added below.
            note.names = static_cast<std::uint32_t>(known - name_lists.begin());
            if (known == name_lists.end()) {
                name_lists.push_back(std::move(segment.substituted));
                name_list_uses.push_back(0);
            }
            // Counts how many lines of the block refer to this list of names.
            ++name_list_uses[note.names];
        }
        if (note.overfull) ++overfull_lines;
        notes.push_back(note);
    }
    records.push_back(record);
}

LineSegment LineRecords::Block::segment(std::size_t k) const {
    const Record& record = records[k];
    const State& state = states[record.state];
    LineSegment segment;
    segment.start = LineStart{base + record.offset, base + record.reach, record.page,  record.y,
                              state.style,          state.format,        state.indent, state.right_indent};
    segment.drop = drops[record.drop];
    // Finds the first note at or after line `k`; if it belongs to a later line, line `k` has no
    // notes and the segment keeps its defaults.
    const auto note = std::lower_bound(notes.begin(), notes.end(), k,
                                       [](const Notes& n, std::size_t line) { return n.line < line; });
    if (note != notes.end() && note->line == k) {
        segment.overfull = note->overfull;
        segment.substituted = names_of(*note);
    }
    return segment;
}

std::size_t LineRecords::block_of(std::size_t line) const {
    const auto holds = [&](std::size_t b) {
        return b < blocks_.size() && line >= blocks_[b].first_line &&
               line - blocks_[b].first_line < blocks_[b].records.size();
    };
    // Walks through the lines in order mostly stay in the remembered block or step to the next
    // one, so they avoid the search. The hint moves even in const reads.
    if (holds(hint_)) return hint_;
    if (holds(hint_ + 1)) return ++hint_;
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), line,
                                        [](std::size_t l, const Block& block) { return l < block.first_line; });
    hint_ = static_cast<std::size_t>(after - blocks_.begin()) - 1;
    return hint_;
}

LineStart LineRecords::start(std::size_t line) const {
    const Block& block = blocks_[block_of(line)];
    return block.segment(line - block.first_line).start;
}

std::size_t LineRecords::index(std::size_t line) const {
    const Block& block = blocks_[block_of(line)];
    return block.base + block.records[line - block.first_line].offset;
}

std::size_t LineRecords::reach(std::size_t line) const {
    const Block& block = blocks_[block_of(line)];
    return block.base + block.records[line - block.first_line].reach;
}

std::uint32_t LineRecords::page(std::size_t line) const { return record(line).page; }

double LineRecords::y(std::size_t line) const { return record(line).y; }

void LineRecords::set_place(std::size_t line, std::uint32_t page, double y) {
    Block& block = blocks_[block_of(line)];
    Record& record = block.records[line - block.first_line];
    // The place alone is overwritten. Element offsets, states and drops stay as they are, so
    // assigning pages never alters where lines break.
    record.page = page;
    record.y = y;
}

// The reference points into the block's table and does not outlive a `replace` that touches the
// block.
const LineDrop& LineRecords::drop(std::size_t line) const {
    const Block& block = blocks_[block_of(line)];
    return block.drops[block.records[line - block.first_line].drop];
}

// Page and y are left out on purpose, since a line that merely moved down still breaks alike; the
// element index is for the caller to compare.
bool LineRecords::same_breaks(std::size_t line, const LineStart& other) const {
    const Block& block = blocks_[block_of(line)];
    const State& state = block.states[block.records[line - block.first_line].state];
    // The pointer test spares the deep comparison for lines that share a format object.
    return state.style == other.style && state.indent == other.indent && state.right_indent == other.right_indent &&
           (state.format == other.format || *state.format == *other.format);
}

std::size_t LineRecords::line_of(std::size_t index) const {
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                                        [](std::size_t i, const Block& block) { return i < block.base; });
    // Holds for an empty record set as well as for an index before the first line, so a caller
    // with no lines must not use the 0 as a line.
    if (after == blocks_.begin()) return 0;
    const Block& block = *std::prev(after);
    const std::size_t offset = index - block.base;
    const auto line = std::upper_bound(block.records.begin(), block.records.end(), offset,
                                       [](std::size_t o, const Record& record) { return o < record.offset; });
    // The last line starting at or before the element is the one holding it: with offsets 0, 30
    // and 70, offset 45 gives the second line. The first offset in a block is 0, so the
    // subtraction cannot go below it.
    return block.first_line + static_cast<std::size_t>(line - block.records.begin()) - 1;
}

void LineRecords::replace(std::size_t from, std::size_t to, std::vector<LineSegment> fresh, std::ptrdiff_t delta) {
    // Bounds past the end are clamped, so a stretch beginning at the line count appends.
    to = std::min(to, size_);
    from = std::min(from, to);
    // The blocks the stretch touches; a stretch left small takes in a
    // neighbour so that blocks do not crumble.
    std::size_t first_block = 0;
    std::size_t end_block = 0;
    if (!blocks_.empty()) {
        first_block = from < size_ ? block_of(from) : blocks_.size() - 1;
        // Exclusive, and at least one block is taken even for a pure insertion, so that fresh
        // lines join existing ones.
        end_block = (to > from ? block_of(to - 1) : first_block) + 1;
        const auto lines_in = [&] {
            const std::size_t first = blocks_[first_block].first_line;
            const Block& last = blocks_[end_block - 1];
            // The lines the touched blocks will hold afterwards: what they have now, less the
            // stretch removed, plus the fresh ones. It is worked out anew on each call, because
            // the block range may have grown in between.
            return last.first_line + last.records.size() - first - (to - from) + fresh.size();
        };
        // The following block is tried first and the one before only if the count is still below
        // half a block.
        if (lines_in() < block_lines_ / 2 && end_block < blocks_.size()) ++end_block;
        if (lines_in() < block_lines_ / 2 && first_block > 0) --first_block;
    }
    std::vector<LineSegment> lines;
    if (first_block < end_block) {
        const Block& head = blocks_[first_block];
        const Block& tail = blocks_[end_block - 1];
        const std::size_t tail_end = tail.first_line + tail.records.size();
        lines.reserve(from - head.first_line + fresh.size() + (tail_end - to));
        for (std::size_t line = head.first_line; line < from; ++line) {
            const Block& block = blocks_[block_of(line)];
            // Lines ahead of the stretch keep their indexes; they are unpacked because their block
            // is built again.
            lines.push_back(block.segment(line - block.first_line));
        }
        lines.insert(lines.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        for (std::size_t line = to; line < tail_end; ++line) {
            const Block& block = blocks_[block_of(line)];
            LineSegment segment = block.segment(line - block.first_line);
            // These lines lie behind the stretch, so they move by the delta. The fresh segments
            // already carry new indexes and are not shifted.
            segment.start.index = shifted(segment.start.index, delta);
            segment.start.reach = shifted(segment.start.reach, delta);
            lines.push_back(std::move(segment));
        }
    } else {
        lines = std::move(fresh);
    }

    // The lines cut evenly into blocks.
    std::vector<Block> made;
    const std::size_t count = lines.size();
    // Rounded up, so no block exceeds the limit; with no lines left, no block is made and the loop
    // is skipped.
    const std::size_t block_count = (count + block_lines_ - 1) / block_lines_;
    for (std::size_t b = 0; b < block_count; ++b) {
        Block block;
        // Cutting by proportion avoids a short last block: 500 lines at 200 a block make three,
        // cut at 166 and 333.
        const std::size_t begin = b * count / block_count;
        const std::size_t end = (b + 1) * count / block_count;
        block.records.reserve(end - begin);
        for (std::size_t k = begin; k < end; ++k) block.add(std::move(lines[k]));
        // Tables grow with spare room as lines are added, and giving it back keeps blocks compact
        // for as long as they live.
        block.states.shrink_to_fit();
        block.drops.shrink_to_fit();
        block.notes.shrink_to_fit();
        block.name_lists.shrink_to_fit();
        block.name_list_uses.shrink_to_fit();
        made.push_back(std::move(block));
    }
    const auto at = [&](std::size_t k) { return blocks_.begin() + static_cast<std::ptrdiff_t>(k); };
    if (end_block - first_block > kFreedAtOnce) {
        // Moving the blocks out takes their tables along, so the erase below has next to nothing
        // to free and the edit does not wait for it.
        retired_.insert(retired_.end(), std::make_move_iterator(at(first_block)), std::make_move_iterator(at(end_block)));
    }
    blocks_.erase(at(first_block), at(end_block));
    blocks_.insert(at(first_block), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    const std::size_t made_end = first_block + block_count;
    // Blocks behind the rebuilt ones need just a new base, whatever number of lines they hold.
    for (std::size_t b = made_end; b < blocks_.size(); ++b) blocks_[b].base = shifted(blocks_[b].base, delta);
    // Line numbers are counted on from the block before the change, as the number of lines may
    // differ from what was there.
    std::size_t line =
        first_block == 0 ? 0 : blocks_[first_block - 1].first_line + blocks_[first_block - 1].records.size();
    for (std::size_t b = first_block; b < blocks_.size(); ++b) {
        blocks_[b].first_line = line;
        line += blocks_[b].records.size();
    }
    size_ = line;
    // Block numbers have changed, so the remembered one may point at other lines or past the end.
    hint_ = 0;
}

bool LineRecords::release_retired(std::chrono::steady_clock::time_point deadline) {
    // A block takes some microseconds to free: the clock is read every few.
    constexpr std::size_t kBlocksPerLook = 8;
    while (!retired_.empty()) {
        // One batch is freed before the clock is looked at, so even a call whose deadline has
        // passed makes progress.
        for (std::size_t k = 0; k < kBlocksPerLook && !retired_.empty(); ++k) retired_.pop_back();
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    // Popping keeps the vector's own storage, which is given back once the last block is gone.
    if (retired_.empty()) retired_.shrink_to_fit();
    return !retired_.empty();
}

std::size_t LineRecords::bytes() const {
    // Capacities are summed, not sizes, because spare room takes heap too. Blocks waiting in
    // `retired_` are not included.
    std::size_t total = blocks_.capacity() * sizeof(Block);
    for (const Block& block : blocks_) {
        total += block.records.capacity() * sizeof(Record) + block.states.capacity() * sizeof(State) +
                 block.drops.capacity() * sizeof(LineDrop) + block.notes.capacity() * sizeof(Notes);
        for (const LineDrop& drop : block.drops) total += drop.more_tests.capacity() * sizeof(drop.more_tests[0]);
        total += block.name_lists.capacity() * sizeof(block.name_lists[0]) +
                 block.name_list_uses.capacity() * sizeof(std::size_t);
        for (const std::vector<std::string>& names : block.name_lists) {
            for (const std::string& name : names) total += sizeof(name) + name.capacity();
        }
        // Each format state the block refers to, once per block (blocks
        // that follow each other mostly share it).
        const FormatState* last = nullptr;
        for (const State& state : block.states) {
            if (state.format.get() != last) total += sizeof(FormatState);
            last = state.format.get();
        }
    }
    return total;
}

}  // namespace vt
