#include "editor/pages/incremental_pagination.hpp"

#include <algorithm>
#include <cstddef>

#include "document/model/format_state_at.hpp"

namespace vt {

namespace {

// Puts `source` in place of v[from, to).
template <class T>
void splice(std::vector<T>& v, std::size_t from, std::size_t to, std::vector<T>& source) {
    const std::size_t old_length = to - from;
    const std::size_t new_length = source.size();
    const auto at = [&](std::size_t k) { return v.begin() + static_cast<std::ptrdiff_t>(k); };
    if (new_length > old_length) {
        v.insert(at(to), new_length - old_length, T{});
    } else if (new_length < old_length) {
        v.erase(at(from + new_length), at(to));
    }
    std::move(source.begin(), source.end(), at(from));
}

std::size_t shifted(std::size_t index, std::ptrdiff_t delta) {
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index) + delta);
}

}  // namespace

void IncrementalPagination::rebuild(const Document& document) {
    const LineStart start{0, 0, 1, 0.0, 0, std::make_shared<const FormatState>(format_state_at(document, 0))};
    PaginationPass pass = run_pagination(document.elements, start, {});
    auto layout = std::make_shared<PageLayout>();
    layout->pages.assign(std::move(pass.pages));
    layout->positions.assign(std::move(pass.positions));
    layout->wrap_points = std::move(pass.wrap_points);
    layout_ = std::move(layout);
    segments_ = std::move(pass.segments);
    substituted_counts_.clear();
    overfull_count_ = 0;
    count_notes(segments_, 0, segments_.size(), 1);
    publish_notes();
}

EditedStretch IncrementalPagination::update(const Document& document, const EditedStretch& edit) {
    if (edit.removed == 0 && edit.inserted == 0) return {};
    const std::size_t old_count = layout_->pages.size() - 1;
    const std::size_t position = std::min(edit.position, old_count);
    const std::size_t old_end = std::min(position + edit.removed, old_count);
    const std::size_t new_end = position + edit.inserted;
    const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(new_end) - static_cast<std::ptrdiff_t>(old_end);
    const std::size_t new_count = document.elements.size();
    if (shifted(old_count, delta) != new_count) {
        rebuild(document);
        return {0, old_count, new_count};
    }

    // The latest line start at or before the edit that nothing read from
    // the edit on.
    auto resume = std::upper_bound(segments_.begin(), segments_.end(), position,
                                   [](std::size_t p, const LineSegment& s) { return p < s.start.index; });
    --resume;
    while (resume != segments_.begin() && resume->start.reach > position) --resume;
    const std::size_t first_segment = static_cast<std::size_t>(resume - segments_.begin());
    const std::size_t first = resume->start.index;

    // Stop at a line start after the edit that the old layout had in the
    // same state.
    std::size_t candidate = first_segment + 1;
    const PaginationStop stop = [&](const LineStart& start) {
        if (start.index < new_end) return false;
        const std::size_t old_index = shifted(start.index, -delta);
        while (candidate < segments_.size() && segments_[candidate].start.index < old_index) ++candidate;
        return candidate < segments_.size() && segments_[candidate].start.index == old_index &&
               segments_[candidate].start.same_state(start);
    };
    PaginationPass pass = run_pagination(document.elements, resume->start, stop);

    if (layout_.use_count() > 1) layout_ = std::make_shared<PageLayout>(*layout_);
    PageLayout& layout = *layout_;
    const std::size_t old_stop = pass.met ? shifted(*pass.met, -delta) : old_count + 1;
    layout.pages.splice(first, old_stop, std::move(pass.pages));
    layout.positions.splice(first, old_stop, std::move(pass.positions));

    // Wrap points: those after the resumed line start up to where the pass
    // stopped are the pass's; later ones move with the elements.
    std::vector<std::uint32_t>& wraps = layout.wrap_points;
    const auto wrap_from = std::upper_bound(wraps.begin(), wraps.end(), first);
    const auto wrap_to = std::upper_bound(wrap_from, wraps.end(), old_stop == old_count + 1 ? old_count : old_stop);
    // Where the wrap points differ, for a layout that breaks lines there.
    std::size_t low = position;
    std::size_t high = new_end;
    {
        std::vector<std::size_t> before;
        for (auto it = wrap_from; it != wrap_to; ++it) {
            const std::size_t w = *it;
            if (w < position) before.push_back(w);
            if (w >= old_end) before.push_back(shifted(w, delta));
        }
        std::vector<std::size_t> differing;
        std::set_symmetric_difference(before.begin(), before.end(), pass.wrap_points.begin(), pass.wrap_points.end(),
                                      std::back_inserter(differing));
        if (!differing.empty()) {
            low = std::min(low, differing.front());
            high = std::max(high, differing.back() + 1);
        }
    }
    const auto kept_after = static_cast<std::size_t>(wrap_to - wraps.begin());
    for (std::size_t k = kept_after; k < wraps.size(); ++k)
        wraps[k] = static_cast<std::uint32_t>(shifted(wraps[k], delta));
    const std::size_t wrap_first = static_cast<std::size_t>(wrap_from - wraps.begin());
    splice(wraps, wrap_first, kept_after, pass.wrap_points);

    // Line segments: the pass's replace those from the resumed one up to
    // the one it met; later ones move.
    const std::size_t segments_end = pass.met ? candidate : segments_.size();
    for (std::size_t k = segments_end; k < segments_.size(); ++k) {
        segments_[k].start.index = shifted(segments_[k].start.index, delta);
        segments_[k].start.reach = shifted(segments_[k].start.reach, delta);
    }
    count_notes(segments_, first_segment, segments_end, -1);
    count_notes(pass.segments, 0, pass.segments.size(), 1);
    splice(segments_, first_segment, segments_end, pass.segments);
    publish_notes();

    return {low, shifted(high, -delta) - low, high - low};
}

void IncrementalPagination::count_notes(const std::vector<LineSegment>& segments, std::size_t first, std::size_t end,
                                        int sign) {
    for (std::size_t k = first; k < end; ++k) {
        const LineSegment& segment = segments[k];
        for (const std::string& name : segment.substituted) {
            std::size_t& count = substituted_counts_[name];
            count = sign > 0 ? count + 1 : count - 1;
            if (count == 0) substituted_counts_.erase(name);
        }
        if (segment.overfull) overfull_count_ = sign > 0 ? overfull_count_ + 1 : overfull_count_ - 1;
    }
}

void IncrementalPagination::publish_notes() {
    PageLayout& layout = *layout_;
    layout.substituted.clear();
    for (const auto& [name, count] : substituted_counts_) layout.substituted.insert(name);
    layout.overfull = overfull_count_ > 0;
}

}  // namespace vt
