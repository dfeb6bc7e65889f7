// The undo history: edits recorded as the differing stretch between the
// element list before and after them, undone and redone by putting such a
// stretch back.
//
// The history bounds itself: at most `kHistoryMaxChanges` changes, and while
// their estimated size (`change_size`) exceeds `kHistoryMaxBytes` the oldest
// are dropped as long as more than one remains. Dropping is silent; the
// history never fails.
#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "document/history/change.hpp"
#include "document/model/document.hpp"

namespace vt {

inline constexpr std::size_t kHistoryMaxChanges = 500;
inline constexpr std::uint32_t kHistoryMaxBytes = 64u * 1024 * 1024;

struct History {
    std::deque<Change> undo_list;   // oldest first; the last is undone next
    std::vector<Change> redo_list;  // the last is redone next
    // The sizes of the changes on `undo_list` added up (redo is not counted).
    std::uint32_t byte_total = 0;
    // The number of the state the document is in, as far as the history
    // knows, and the largest number given so far (numbers are never given
    // twice, so a state dropped with its change is never matched again).
    std::uint64_t state = 0;
    std::uint64_t last_number = 0;
    // The document's revision when the history last brought it to `state`;
    // 0 before the history has followed a document (it then takes the
    // document as it finds it to be in `state`).
    std::uint64_t revision = 0;
    // The number of the state last saved; none when no state the history
    // can reach matches the file. A new history starts in its saved state.
    std::optional<std::uint64_t> saved = 0;
};

// Records the edit that turned `before` into `after`: the stretch left when
// their common beginning and end are trimmed (elements compare with their run
// ids, kept bytes, kinds and origins). Equal lists record nothing and keep
// what can be redone; otherwise the redo list is dropped, the change is
// appended and the oldest changes are dropped beyond the limits.
void record_change(History& history, std::span<const Element> before, std::span<const Element> after,
                   CursorState state_before, CursorState state_after);
// The same for two stores (other lists go by the overload above).
template <class Store>
    requires std::same_as<Store, ElementStore>
void record_change(History& history, const Store& before, const Store& after, CursorState state_before,
                   CursorState state_after);

// Starts recording the edits of the document (a key's, say) for
// `record_document_change`; restarts when already recording.
void begin_change(Document& document);

// Records what the document's edits since `begin_change` did, exactly as
// `record_change` of the element lists before and after them would (a run
// dissolved on the way widens the change; equal neighbours move it), but
// built from the edited stretch alone: the cost is that of the stretch, not
// of the document. Several edits give one change. Nothing is recorded when
// the lists are equal or recording was not started; recording stops.
void record_document_change(History& history, Document& document, CursorState state_before,
                            CursorState state_after);

// Puts back what the newest change replaced and gives the cursor state from
// before it; nothing (and no change) when there is nothing to undo.
std::optional<CursorState> undo(History& history, Document& document);

// Applies the newest undone change again and gives the cursor state from
// after it; nothing when there is nothing to redo. The limits are not
// applied here: a redone change was within them when it was recorded.
std::optional<CursorState> redo(History& history, Document& document);

// Empties both lists. The document as it then stands is a state of its own
// with a new number, not the saved one (see `mark_saved`).
void clear_history(History& history);

// The document as it stands is the one just saved (or loaded): its state is
// the saved one. A document edited since the history last followed it gets
// a new number first.
void mark_saved(History& history, const Document& document);

// No state the history can reach matches the file any more (a recovered
// snapshot, a file that does not read back).
void forget_saved(History& history);

// The document in revision `was` has been replaced by an equal one (its
// saved file read back, say): the history follows the new one in the same
// state. Nothing changes when the history did not follow revision `was`.
void follow_replacement(History& history, std::uint64_t was, const Document& document);

// The document has been replaced by a different one (the decoded form of a
// file in another format): it is in a new state that no change leads to.
void follow_new_state(History& history, const Document& document);

// Whether the document is in the saved state: the history's state is the
// saved one and nothing has edited the document since.
bool in_saved_state(const History& history, const Document& document);

}  // namespace vt
