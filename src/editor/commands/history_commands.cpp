#include "editor/commands/history_commands.hpp"

#include <algorithm>

#include "document/history/history.hpp"
#include "editor/core/document_edits.hpp"

namespace vt {

namespace {

void apply(EditorState& state, bool undoing) {
    History& history = state.history;
    const bool empty = undoing ? history.undo_list.empty() : history.redo_list.empty();
    if (empty) {
        state.status = "No further history";
        return;
    }
    const Change& change = undoing ? history.undo_list.back() : history.redo_list.back();
    // The stretch that will change: what the change put in is taken out on
    // undo, what it took out on redo.
    const EditedStretch stretch = undoing
                                      ? EditedStretch{change.position, change.inserted.size(), change.removed.size()}
                                      : EditedStretch{change.position, change.removed.size(), change.inserted.size()};
    std::optional<CursorState> restored;
    logged_edit(state, stretch,
                [&](Document& document) { restored = undoing ? undo(history, document) : redo(history, document); });
    if (!restored) {
        state.status = "No further history";
        return;
    }
    state.block_anchor = restored->anchor;
    state.cursor = std::min<std::size_t>(restored->cursor, open_document(state).elements.size());
    recompute_modified(state);
    state.status = undoing ? "Undone" : "Redone";
}

}  // namespace

void recompute_modified(EditorState& state) {
    // The history knows which of its states was saved: no part of the
    // document is looked at, wherever the change lies.
    open_document(state).modified = !in_saved_state(state.history, open_document(state));
}

void undo_command(EditorState& state) { apply(state, true); }
void redo_command(EditorState& state) { apply(state, false); }

}  // namespace vt
