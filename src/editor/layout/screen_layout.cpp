#include "editor/layout/screen_layout.hpp"

#include <algorithm>

#include "editor/layout/layout_builder.hpp"

namespace vt {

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
        if (++made < batch) return false;
        cut = state;
        return true;
    };
    return lay_out_chunks(document, settings, first, entry, stop);
}

}  // namespace

void ScreenLayout::rebuild(const Document& document, const LayoutSettings& settings) {
    std::optional<LayoutEntry> cut;
    ChunkRun run =
        lay_out_batch(document, settings, 0, initial_layout_entry(document, settings), chunks_per_batch_, cut);
    replace_blocks(0, blocks_.size(), std::move(run.chunks));
    tail_ = std::move(cut);
}

bool ScreenLayout::extend_batch(const Document& document, const LayoutSettings& settings) {
    if (!tail_) return false;
    std::optional<LayoutEntry> cut;
    ChunkRun run = lay_out_batch(document, settings, element_count(), *tail_, chunks_per_batch_, cut);
    // The last block takes the new chunks, so that blocks stay full.
    const std::size_t last = blocks_.size() - 1;
    ChunkList chunks = blocks_[last].chunks;
    chunks.insert(chunks.end(), run.chunks.begin(), run.chunks.end());
    replace_blocks(last, blocks_.size(), std::move(chunks));
    tail_ = std::move(cut);
    return true;
}

void ScreenLayout::extend(const Document& document, const LayoutSettings& settings, std::size_t index,
                          std::uint32_t row) {
    while (tail_ && (index >= element_count() || row >= line_count())) extend_batch(document, settings);
}

void ScreenLayout::update(const Document& document, const LayoutSettings& settings, const EditedStretch& edit) {
    if (edit.removed == 0 && edit.inserted == 0) return;
    const std::size_t old_count = element_count();
    // With an open tail the document goes on past the laid-out elements.
    const std::size_t position = tail_ ? edit.position : std::min(edit.position, old_count);
    const std::size_t old_end = tail_ ? position + edit.removed : std::min(position + edit.removed, old_count);
    const std::size_t new_end = position + edit.inserted;
    const auto delta = static_cast<std::ptrdiff_t>(new_end) - static_cast<std::ptrdiff_t>(old_end);
    // An edit past everything laid out and past what was read ahead there
    // changes nothing laid out.
    if (tail_ && position >= old_count + tail_->reach_ahead) return;

    // The latest chunk whose start state the edit cannot have touched: it
    // starts at or before the edit and nothing laid out before it read
    // elements from the edit on.
    Place restart = place_of_element(std::min(position, old_count));
    while (restart.first_element + chunk_at(restart).entry.reach_ahead > position && previous(restart)) {}
    const bool at_start = restart.block == 0 && restart.index == 0;
    const LayoutEntry entry = at_start ? initial_layout_entry(document, settings) : chunk_at(restart).entry;

    // Stop where the new layout meets an old chunk at the same place after
    // the edit in the same state: from there on nothing differs. Past the
    // old laid-out part, or after a batch of chunks, the place reached
    // becomes the open tail.
    Place candidate = restart;
    bool more = true;
    std::optional<Place> met;
    std::optional<LayoutEntry> cut;
    std::size_t made = 0;
    const bool had_tail = tail_.has_value();
    const ChunkStop stop = [&](std::size_t at, const LayoutEntry& state) {
        if (at >= new_end) {
            const auto old_at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) - delta);
            if (had_tail && old_at >= old_count) {
                cut = state;
                return true;
            }
            while (more && candidate.first_element < old_at) more = next(candidate);
            if (more && candidate.first_element == old_at && chunk_at(candidate).entry.same_as(state)) {
                met = candidate;
                return true;
            }
        }
        if (++made < chunks_per_batch_) return false;
        cut = state;
        return true;
    };
    ChunkRun run = lay_out_chunks(document, settings, restart.first_element, entry, stop);

    const Block& first = blocks_[restart.block];
    ChunkList chunks(first.chunks.begin(), first.chunks.begin() + static_cast<std::ptrdiff_t>(restart.index));
    chunks.insert(chunks.end(), run.chunks.begin(), run.chunks.end());
    std::size_t end_block = blocks_.size();
    if (met) {
        const Block& last = blocks_[met->block];
        chunks.insert(chunks.end(), last.chunks.begin() + static_cast<std::ptrdiff_t>(met->index), last.chunks.end());
        end_block = met->block + 1;
    } else {
        tail_ = std::move(cut);
    }
    replace_blocks(restart.block, end_block, std::move(chunks));
}

void ScreenLayout::replace_blocks(std::size_t first_block, std::size_t end_block, ChunkList chunks) {
    std::vector<Block> fresh;
    const std::size_t count = chunks.size();
    const std::size_t block_count = std::max<std::size_t>((count + kChunksPerBlock - 1) / kChunksPerBlock, 1);
    for (std::size_t b = 0; b < block_count; ++b) {
        Block block;
        const std::size_t from = b * count / block_count;
        const std::size_t to = (b + 1) * count / block_count;
        block.chunks.assign(chunks.begin() + static_cast<std::ptrdiff_t>(from),
                            chunks.begin() + static_cast<std::ptrdiff_t>(to));
        for (const auto& chunk : block.chunks) {
            block.elements += chunk->element_count;
            block.rows += static_cast<std::uint32_t>(chunk->lines.size());
            for (const ObjectPlacement& placement : chunk->placements) {
                tallest_placement_ = std::max<std::uint32_t>(tallest_placement_, placement.rows);
            }
        }
        fresh.push_back(std::move(block));
    }
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(first_block),
                  blocks_.begin() + static_cast<std::ptrdiff_t>(end_block));
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(first_block), std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
    block_elements_.resize(blocks_.size() + 1);
    block_rows_.resize(blocks_.size() + 1);
    block_elements_[0] = 0;
    block_rows_[0] = 0;
    for (std::size_t b = first_block; b < blocks_.size(); ++b) {
        block_elements_[b + 1] = block_elements_[b] + blocks_[b].elements;
        block_rows_[b + 1] = block_rows_[b] + blocks_[b].rows;
    }
}

ScreenLayout::Place ScreenLayout::place_of_element(std::size_t index) const {
    if (index >= element_count()) {
        Place last;
        last.block = blocks_.size() - 1;
        last.index = blocks_[last.block].chunks.size() - 1;
        last.first_element = element_count() - chunk_at(last).element_count;
        last.first_row = line_count() - static_cast<std::uint32_t>(chunk_at(last).lines.size());
        return last;
    }
    // The first block that ends past the index.
    const auto it = std::upper_bound(block_elements_.begin() + 1, block_elements_.end(), index);
    Place place;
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
        place, [row](const Place& p, const LayoutChunk& chunk) { return p.first_row + chunk.lines.size() <= row; });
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
    place.first_element += chunk.element_count;
    place.first_row += static_cast<std::uint32_t>(chunk.lines.size());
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
    place.first_row -= static_cast<std::uint32_t>(chunk.lines.size());
    return true;
}

LayoutPosition ScreenLayout::position(std::size_t index) const {
    if (tail_ && index >= element_count()) return {line_count(), 0};
    index = std::min(index, element_count());
    const Place place = place_of_element(index);
    const LayoutPosition rel = chunk_at(place).positions[index - place.first_element];
    return {place.first_row + rel.row, rel.col};
}

StyleFlags ScreenLayout::style(std::size_t index) const {
    if (tail_ && index >= element_count()) return tail_->style;
    const Place place = place_of_element(index);
    return chunk_at(place).styles[index - place.first_element];
}

LayoutRow ScreenLayout::row(std::uint32_t row) const {
    const Place place = place_of_row(row);
    const LayoutChunk& chunk = chunk_at(place);
    return {chunk.lines[row - place.first_row], place.first_element, chunk.styles};
}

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
    previous(place);
    do {
        if (place.first_row > last) break;
        const LayoutChunk& chunk = chunk_at(place);
        for (const std::uint32_t e : chunk.objects) {
            const std::uint64_t row = std::uint64_t{place.first_row} + chunk.positions[e].row;
            if (first <= row && row <= last) out.push_back(place.first_element + e);
        }
    } while (next(place));
    return out;
}

std::vector<ObjectPlacement> ScreenLayout::placements_covering(std::uint32_t row) const {
    if (tallest_placement_ == 0) return {};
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

FlatLayout ScreenLayout::flatten() const {
    FlatLayout flat;
    Place place = first_place();
    do {
        const LayoutChunk& chunk = chunk_at(place);
        const auto base = static_cast<std::uint32_t>(place.first_element);
        for (std::uint32_t e = 0; e < chunk.element_count; ++e) {
            flat.positions.push_back({place.first_row + chunk.positions[e].row, chunk.positions[e].col});
        }
        flat.styles.insert(flat.styles.end(), chunk.styles.begin(), chunk.styles.end());
        for (const auto& line : chunk.lines) {
            auto& out = flat.lines.emplace_back(line);
            for (ScreenCell& cell : out) cell.element += base;
        }
        for (ObjectPlacement placement : chunk.placements) {
            placement.row += place.first_row;
            placement.element += base;
            flat.placements.push_back(std::move(placement));
        }
    } while (next(place));
    if (!tail_) flat.positions.push_back(position(element_count()));
    return flat;
}

}  // namespace vt
