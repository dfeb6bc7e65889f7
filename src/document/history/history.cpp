#include "document/history/history.hpp"

#include <algorithm>
#include <iterator>
#include <limits>

#include "document/model/edits.hpp"

namespace vt {
namespace {

void add_size(History& history, std::uint32_t size) {
    const std::uint32_t room = std::numeric_limits<std::uint32_t>::max() - history.byte_total;
    history.byte_total += std::min(size, room);
}

void subtract_size(History& history, std::uint32_t size) { history.byte_total -= std::min(size, history.byte_total); }

void enforce_limits(History& history) {
    auto& changes = history.undo_list;
    while (changes.size() > kHistoryMaxChanges || (history.byte_total > kHistoryMaxBytes && changes.size() >= 2)) {
        subtract_size(history, change_size(changes.front()));
        changes.pop_front();
    }
}

// Replaces `count` elements from `position` by copies of `with`. A change
// is meant for the list it was recorded on; should it not fit, the position
// and count are clamped to the list like every edit's index.
//
// The replacement is an edit like any other, so it keeps the run rule: a
// stored run that the stretch cuts, at its start or at its end, is dissolved
// before anything is replaced, so that no element is left holding the bytes
// of a record whose members changed. A run lying wholly inside the stretch
// goes with it; one that merely touches the stretch stays intact.
void replace_stretch(Document& document, std::size_t position, std::size_t count, std::span<const Element> with) {
    auto& elements = document.elements;
    const std::size_t at = std::min(position, elements.size());
    const std::size_t gone = std::min(count, elements.size() - at);
    detach_run_at(elements, at);
    detach_run_at(elements, at + gone);

    const auto first = elements.begin() + static_cast<std::ptrdiff_t>(at);
    const std::size_t overwritten = std::min(gone, with.size());
    std::copy_n(with.begin(), overwritten, first);
    if (with.size() > gone) {
        elements.insert(first + static_cast<std::ptrdiff_t>(gone), with.begin() + static_cast<std::ptrdiff_t>(gone),
                        with.end());
    } else if (gone > with.size()) {
        elements.erase(first + static_cast<std::ptrdiff_t>(overwritten), first + static_cast<std::ptrdiff_t>(gone));
    }
    document.modified = true;
}

}  // namespace

void record_change(History& history, std::span<const Element> before, std::span<const Element> after,
                   CursorState state_before, CursorState state_after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    const std::size_t prefix = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(shorter), after.begin()).first -
        before.begin());
    if (prefix == before.size() && prefix == after.size()) return;

    const std::size_t suffix = static_cast<std::size_t>(
        std::mismatch(before.rbegin(), before.rbegin() + static_cast<std::ptrdiff_t>(shorter - prefix), after.rbegin())
            .first -
        before.rbegin());

    Change change;
    change.before = state_before;
    change.after = state_after;
    change.removed.assign(before.begin() + static_cast<std::ptrdiff_t>(prefix),
                          before.end() - static_cast<std::ptrdiff_t>(suffix));
    change.inserted.assign(after.begin() + static_cast<std::ptrdiff_t>(prefix),
                           after.end() - static_cast<std::ptrdiff_t>(suffix));
    change.position =
        static_cast<std::uint32_t>(std::min<std::size_t>(prefix, std::numeric_limits<std::uint32_t>::max()));

    history.redo_list.clear();
    add_size(history, change_size(change));
    history.undo_list.push_back(std::move(change));
    enforce_limits(history);
}

std::optional<CursorState> undo(History& history, Document& document) {
    if (history.undo_list.empty()) return std::nullopt;
    Change change = std::move(history.undo_list.back());
    history.undo_list.pop_back();
    replace_stretch(document, change.position, change.inserted.size(), change.removed);
    subtract_size(history, change_size(change));
    const CursorState state = change.before;
    history.redo_list.push_back(std::move(change));
    return state;
}

std::optional<CursorState> redo(History& history, Document& document) {
    if (history.redo_list.empty()) return std::nullopt;
    Change change = std::move(history.redo_list.back());
    history.redo_list.pop_back();
    replace_stretch(document, change.position, change.removed.size(), change.inserted);
    add_size(history, change_size(change));
    const CursorState state = change.after;
    history.undo_list.push_back(std::move(change));
    return state;
}

void clear_history(History& history) {
    history.undo_list.clear();
    history.redo_list.clear();
    history.byte_total = 0;
}

}  // namespace vt
