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
void replace_stretch(Document& document, std::size_t position, std::size_t count, const ElementStore& with) {
    auto& elements = document.elements;
    const std::size_t at = std::min(position, elements.size());
    const std::size_t gone = std::min(count, elements.size() - at);
    detach_run_at(elements, at);
    detach_run_at(elements, at + gone);
    elements.replace(at, gone, with);
    document.modified = true;
}

std::uint32_t position_of(std::size_t prefix) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(prefix, std::numeric_limits<std::uint32_t>::max()));
}

// Whether the history still follows a document now in revision `revision`:
// nothing but the history has edited it since the history last set its state.
bool follows(const History& history, std::uint64_t revision) {
    return history.revision == 0 || history.revision == revision;
}

// The document is about to move from the revision `was` by the history's
// own doing: an edit made since the history last followed it is in every
// state the history can reach from here, so none of them is the saved one.
void check_follows(History& history, std::uint64_t was) {
    if (!follows(history, was)) history.saved.reset();
}

std::uint64_t new_number(History& history) { return ++history.last_number; }

// `revision_before` is the revision of the list before the edit, 0 when not
// known; `revision_after` that of the list after it.
void push_change(History& history, Change change, std::uint64_t revision_before, std::uint64_t revision_after) {
    if (revision_before != 0) check_follows(history, revision_before);
    change.state_before = history.state;
    change.state_after = new_number(history);
    history.state = change.state_after;
    history.revision = revision_after;
    history.redo_list.clear();
    add_size(history, change_size(change));
    history.undo_list.push_back(std::move(change));
    enforce_limits(history);
}

// record_change over two lists of any kind that reads like a list.
template <class List>
void record_lists(History& history, const List& before, const List& after, CursorState state_before,
                  CursorState state_after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    const std::size_t prefix = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(shorter), after.begin()).first -
        before.begin());
    if (prefix == before.size() && prefix == after.size()) {
        // Equal lists: the document is still in the state it was in.
        if constexpr (std::same_as<List, ElementStore>) {
            if (history.revision == before.revision()) history.revision = after.revision();
        }
        return;
    }

    const std::size_t suffix = static_cast<std::size_t>(
        std::mismatch(before.rbegin(), before.rbegin() + static_cast<std::ptrdiff_t>(shorter - prefix), after.rbegin())
            .first -
        before.rbegin());

    Change change;
    change.before = state_before;
    change.after = state_after;
    if constexpr (std::same_as<List, ElementStore>) {
        change.removed = before.slice(prefix, before.size() - suffix);
        change.inserted = after.slice(prefix, after.size() - suffix);
    } else {
        change.removed = std::vector<Element>(before.begin() + static_cast<std::ptrdiff_t>(prefix),
                                              before.end() - static_cast<std::ptrdiff_t>(suffix));
        change.inserted = std::vector<Element>(after.begin() + static_cast<std::ptrdiff_t>(prefix),
                                               after.end() - static_cast<std::ptrdiff_t>(suffix));
    }
    change.position = position_of(prefix);
    if constexpr (std::same_as<List, ElementStore>) {
        push_change(history, std::move(change), before.revision(), after.revision());
    } else {
        push_change(history, std::move(change), 0, 0);
    }
}

}  // namespace

void record_change(History& history, std::span<const Element> before, std::span<const Element> after,
                   CursorState state_before, CursorState state_after) {
    record_lists(history, before, after, state_before, state_after);
}

template <class Store>
    requires std::same_as<Store, ElementStore>
void record_change(History& history, const Store& before, const Store& after, CursorState state_before,
                   CursorState state_after) {
    record_lists(history, before, after, state_before, state_after);
}
template void record_change<ElementStore>(History&, const ElementStore&, const ElementStore&, CursorState,
                                          CursorState);

void begin_change(Document& document) { document.elements.start_tracking(); }

void record_document_change(History& history, Document& document, CursorState state_before,
                            CursorState state_after) {
    std::optional<TrackedEdit> edit = document.elements.take_tracked();
    if (!edit) return;
    // With P the elements before the edited window and S those after it,
    // the lists were P + W_old + S and are P + W_new + S. P is common to
    // both, so the comparison starts at the window; S is common too, so
    // comparing from the ends skips it.
    const ElementStore& now = document.elements;
    ElementStore& window_old = edit->removed;
    const std::size_t lo = edit->position;
    const std::size_t wo = window_old.size();
    const std::size_t wn = edit->inserted_count;
    const std::size_t tail = now.size() - lo - wn;
    const std::size_t old_length = wo + tail;
    const std::size_t new_length = wn + tail;
    const std::size_t shorter = std::min(old_length, new_length);

    // The common beginning, read in order: the old list from its window on
    // is W_old followed by S, the new one W_new followed by S.
    std::size_t prefix = 0;
    {
        auto old_window = window_old.begin();
        auto old_tail = now.begin() + static_cast<std::ptrdiff_t>(lo + wn);
        auto fresh = now.begin() + static_cast<std::ptrdiff_t>(lo);
        // Equal windows make equal lists; past the window both sides read
        // the same elements. Otherwise equal neighbours carry the common
        // beginning past the window.
        const std::size_t limit = wo == wn ? wo : shorter;
        while (prefix < limit) {
            const Element& old_element = prefix < wo ? *old_window : *old_tail;
            if (!(old_element == *fresh)) break;
            if (prefix < wo) {
                ++old_window;
            } else {
                ++old_tail;
            }
            ++fresh;
            ++prefix;
        }
        if (wo == wn && prefix == wo) {
            // Equal lists: the document is still in the state it was in.
            if (history.revision == edit->revision_before) history.revision = document.revision();
            return;
        }
    }
    const std::size_t limit = shorter - prefix;
    std::size_t suffix = std::min(limit, tail);
    while (suffix < limit && window_old[wo - 1 - (suffix - tail)] == now[lo + wn - 1 - (suffix - tail)]) ++suffix;

    Change change;
    change.before = state_before;
    change.after = state_after;
    // What was removed: the old list's [prefix, end), part of the window and
    // possibly part of the common tail, shared rather than copied.
    const std::size_t end = old_length - suffix;
    if (prefix == 0 && end == wo) {
        change.removed = std::move(window_old);
    } else if (prefix < wo) {
        change.removed = window_old.slice(prefix, std::min(wo, end));
    }
    if (end > wo) {
        change.removed.insert(change.removed.size(),
                              now.slice(lo + wn + (std::max(prefix, wo) - wo), lo + wn + (end - wo)));
    }
    change.inserted = now.slice(lo + prefix, lo + new_length - suffix);
    change.position = position_of(lo + prefix);
    push_change(history, std::move(change), edit->revision_before, document.revision());
}

std::optional<CursorState> undo(History& history, Document& document) {
    if (history.undo_list.empty()) return std::nullopt;
    check_follows(history, document.revision());
    Change change = std::move(history.undo_list.back());
    history.undo_list.pop_back();
    replace_stretch(document, change.position, change.inserted.size(), change.removed);
    subtract_size(history, change_size(change));
    history.state = change.state_before;
    history.revision = document.revision();
    const CursorState state = change.before;
    history.redo_list.push_back(std::move(change));
    return state;
}

std::optional<CursorState> redo(History& history, Document& document) {
    if (history.redo_list.empty()) return std::nullopt;
    check_follows(history, document.revision());
    Change change = std::move(history.redo_list.back());
    history.redo_list.pop_back();
    replace_stretch(document, change.position, change.removed.size(), change.inserted);
    add_size(history, change_size(change));
    history.state = change.state_after;
    history.revision = document.revision();
    const CursorState state = change.after;
    history.undo_list.push_back(std::move(change));
    return state;
}

void clear_history(History& history) {
    history.undo_list.clear();
    history.redo_list.clear();
    history.byte_total = 0;
    history.state = new_number(history);
    history.revision = 0;
    history.saved.reset();
}

void mark_saved(History& history, const Document& document) {
    if (!follows(history, document.revision())) history.state = new_number(history);
    history.revision = document.revision();
    history.saved = history.state;
}

void forget_saved(History& history) { history.saved.reset(); }

void follow_replacement(History& history, std::uint64_t was, const Document& document) {
    if (follows(history, was)) history.revision = document.revision();
}

void follow_new_state(History& history, const Document& document) {
    history.state = new_number(history);
    history.revision = document.revision();
}

bool in_saved_state(const History& history, const Document& document) {
    return history.saved == history.state && follows(history, document.revision());
}

}  // namespace vt
