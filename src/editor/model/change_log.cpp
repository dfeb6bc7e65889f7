/*
 * Keeps a bounded run of edits, oldest first, and folds part of it into one stretch for a cache
 * that lags behind. The walk starts at the entry whose `before` is the cache's revision, goes on
 * while each entry begins where the last one ended, and merges the stretches on the way. Edits
 * must therefore be noted in the order they happened.
 */
#include "editor/model/change_log.hpp"

#include <algorithm>

namespace vt {

void ChangeLog::reset() { entries_.clear(); }

void ChangeLog::note(std::uint64_t before, std::uint64_t after, EditedStretch stretch) {
    // An entry that leaves the revision unchanged would add no step to the chain.
    if (before == after) return;
    entries_.push_back({before, after, stretch});
    while (entries_.size() > kKept) entries_.pop_front();
}

EditedStretch merge_stretches(const EditedStretch& first, const EditedStretch& second) {
    const bool first_empty = first.removed == 0 && first.inserted == 0;
    const bool second_empty = second.removed == 0 && second.inserted == 0;
    if (second_empty) return first;
    if (first_empty) return second;
    // In the document between the two edits, the union of what the first
    // inserted and what the second replaced.
    const std::size_t low = std::min(first.position, second.position);
    // Both ends are measured between the two edits. First {position 5, removed 2, inserted 3},
    // then {7, 4, 1}: low is 5 and high is max(8, 11) = 11.
    const std::size_t high = std::max(first.position + first.inserted, second.position + second.removed);
    EditedStretch out;
    out.position = low;
    // Carries `high` back to the document before the first edit: 11 - 3 + 2 - 5 = 5 removed. The
    // next line carries it forward past the second: 11 - 4 + 1 - 5 = 3 inserted.
    out.removed = high - first.inserted + first.removed - low;
    out.inserted = high - second.removed + second.inserted - low;
    return out;
}

std::optional<EditedStretch> ChangeLog::since(std::uint64_t revision, std::uint64_t current) const {
    if (revision == current) return EditedStretch{};
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.before == revision; });
    if (it == entries_.end()) return std::nullopt;
    EditedStretch total;
    std::uint64_t at = revision;
    for (; it != entries_.end(); ++it) {
        // A gap in the chain means some change was never noted, so the stretch merged so far would
        // not cover it.
        if (it->before != at) return std::nullopt;
        total = merge_stretches(total, it->stretch);
        at = it->after;
        if (at == current) return total;
    }
    return std::nullopt;
}

}  // namespace vt
