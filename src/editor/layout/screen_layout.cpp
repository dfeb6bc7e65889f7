#include "editor/layout/screen_layout.hpp"

#include <algorithm>

#include "editor/layout/layout_builder.hpp"

namespace vt {

ScreenLayout::ScreenLayout() {
    auto chunk = std::make_shared<LayoutChunk>();
    chunk->lines.resize(1);
    chunk->positions.push_back({0, 0});
    chunks_.push_back(std::move(chunk));
    recount_from(0);
}

void ScreenLayout::rebuild(const Document& document, const LayoutSettings& settings) {
    ChunkRun run = lay_out_chunks(document, settings, 0, initial_layout_entry(document, settings), {});
    chunks_ = std::move(run.chunks);
    recount_from(0);
}

void ScreenLayout::update(const Document& document, const LayoutSettings& settings, const EditedStretch& edit) {
    if (edit.removed == 0 && edit.inserted == 0) return;
    const std::size_t old_count = element_count();
    const std::size_t position = std::min(edit.position, old_count);
    const std::size_t old_end = std::min(position + edit.removed, old_count);
    const std::size_t new_end = position + edit.inserted;
    const auto delta = static_cast<std::ptrdiff_t>(new_end) - static_cast<std::ptrdiff_t>(old_end);

    // The latest chunk whose start state the edit cannot have touched: it
    // starts at or before the edit and nothing laid out before it read
    // elements from the edit on.
    std::size_t restart = chunk_of_element(position);
    while (restart > 0 && element_start_[restart] + chunks_[restart]->entry.reach_ahead > position) --restart;
    const std::size_t first = element_start_[restart];
    const LayoutEntry entry = restart == 0 ? initial_layout_entry(document, settings) : chunks_[restart]->entry;

    // Stop where the new layout meets an old chunk at the same place after
    // the edit in the same state: from there on nothing differs.
    std::size_t candidate = restart;
    std::optional<std::size_t> met;
    const ChunkStop stop = [&](std::size_t at, const LayoutEntry& state) {
        if (at < new_end) return false;
        const auto old_at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) - delta);
        while (candidate < chunks_.size() && element_start_[candidate] < old_at) ++candidate;
        if (candidate >= chunks_.size() || element_start_[candidate] != old_at) return false;
        if (!chunks_[candidate]->entry.same_as(state)) return false;
        met = candidate;
        return true;
    };
    ChunkRun run = lay_out_chunks(document, settings, first, entry, stop);

    const std::size_t replaced_end = met ? *met : chunks_.size();
    const auto at = chunks_.begin() + static_cast<std::ptrdiff_t>(restart);
    chunks_.erase(at, chunks_.begin() + static_cast<std::ptrdiff_t>(replaced_end));
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(restart), run.chunks.begin(), run.chunks.end());
    recount_from(restart);
}

void ScreenLayout::recount_from(std::size_t chunk) {
    element_start_.resize(chunks_.size() + 1);
    row_start_.resize(chunks_.size() + 1);
    if (chunk == 0) {
        element_start_[0] = 0;
        row_start_[0] = 0;
    }
    for (std::size_t c = chunk; c < chunks_.size(); ++c) {
        element_start_[c + 1] = element_start_[c] + chunks_[c]->element_count;
        row_start_[c + 1] = row_start_[c] + static_cast<std::uint32_t>(chunks_[c]->lines.size());
    }
}

std::size_t ScreenLayout::chunk_of_element(std::size_t index) const {
    // The last chunk whose start is at or before the index; an index at the
    // end belongs to the last chunk, which holds the end position.
    const auto it = std::upper_bound(element_start_.begin(), element_start_.end() - 1, index);
    const auto c = static_cast<std::size_t>(it - element_start_.begin());
    return c == 0 ? 0 : c - 1;
}

std::size_t ScreenLayout::chunk_of_row(std::uint32_t row) const {
    const auto it = std::upper_bound(row_start_.begin(), row_start_.end() - 1, row);
    const auto c = static_cast<std::size_t>(it - row_start_.begin());
    return c == 0 ? 0 : c - 1;
}

LayoutPosition ScreenLayout::position(std::size_t index) const {
    index = std::min(index, element_count());
    // Chunks that hold no elements (an empty document's) are skipped by the
    // search; the end lives in the last chunk.
    const std::size_t c = index == element_count() ? chunks_.size() - 1 : chunk_of_element(index);
    const LayoutChunk& chunk = *chunks_[c];
    const LayoutPosition rel = chunk.positions[index - element_start_[c]];
    return {row_start_[c] + rel.row, rel.col};
}

StyleFlags ScreenLayout::style(std::size_t index) const {
    const std::size_t c = chunk_of_element(index);
    return chunks_[c]->styles[index - element_start_[c]];
}

LayoutRow ScreenLayout::row(std::uint32_t row) const {
    const std::size_t c = chunk_of_row(row);
    return {chunks_[c]->lines[row - row_start_[c]], element_start_[c]};
}

std::vector<ObjectPlacement> ScreenLayout::placements_in(std::uint32_t first, std::uint32_t end) const {
    std::vector<ObjectPlacement> out;
    if (first >= end || first >= line_count()) return out;
    for (std::size_t c = chunk_of_row(first); c < chunks_.size() && row_start_[c] < end; ++c) {
        for (const ObjectPlacement& placement : chunks_[c]->placements) {
            const std::uint32_t top = row_start_[c] + placement.row;
            if (top < first || top >= end) continue;
            ObjectPlacement copy = placement;
            copy.row = top;
            copy.element = static_cast<std::uint32_t>(element_start_[c] + placement.element);
            out.push_back(std::move(copy));
        }
    }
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
    const std::size_t c = chunk_of_element(std::min(index, element_count()));
    return {chunks_[c]->entry.last_table_code, element_start_[c]};
}

std::pair<std::shared_ptr<const FormatState>, std::size_t> ScreenLayout::format_before_chunk_of(
    std::size_t index) const {
    const std::size_t c = chunk_of_element(std::min(index, element_count()));
    return {chunks_[c]->entry.format, element_start_[c]};
}

FlatLayout ScreenLayout::flatten() const {
    FlatLayout flat;
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        const LayoutChunk& chunk = *chunks_[c];
        const std::size_t base = element_start_[c];
        const std::uint32_t top = row_start_[c];
        for (std::uint32_t e = 0; e < chunk.element_count; ++e) {
            flat.positions.push_back({top + chunk.positions[e].row, chunk.positions[e].col});
        }
        flat.styles.insert(flat.styles.end(), chunk.styles.begin(), chunk.styles.end());
        for (const auto& line : chunk.lines) {
            auto& out = flat.lines.emplace_back(line);
            for (ScreenCell& cell : out) cell.element += static_cast<std::uint32_t>(base);
        }
        for (ObjectPlacement placement : chunk.placements) {
            placement.row += top;
            placement.element += static_cast<std::uint32_t>(base);
            flat.placements.push_back(std::move(placement));
        }
    }
    flat.positions.push_back(position(element_count()));
    return flat;
}

}  // namespace vt
