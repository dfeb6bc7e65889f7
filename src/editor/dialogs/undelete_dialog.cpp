/*
 * Steps through state.deletions and pastes the chosen one at the cursor. dialog.index is the sole
 * state of the mode; the list belongs to EditorState, so both the keys and the popup check the
 * index against its size before reading an entry.
 */
#include "editor/dialogs/undelete_dialog.hpp"

#include <algorithm>

#include "document/model/reveal_labels.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/keymap/key_tests.hpp"

namespace vt {

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Undelete dialog) {
    const std::size_t count = state.deletions.size();
    if (closes(key, Closers::EscF1)) return mode::Normal{};
    if (key.code == KeyCode::Up) {
        if (dialog.index > 0) --dialog.index;
    } else if (key.code == KeyCode::Down || is_char(key, U'2', Held::Refused)) {
        // Down wraps from the oldest entry to the newest, while Up stops at 0: with 3 entries, 2
        // goes to 0. The max keeps an empty list from dividing by zero.
        dialog.index = (dialog.index + 1) % std::max<std::size_t>(count, 1);
    } else if (key.code == KeyCode::Enter || is_char(key, U'1', Held::Refused)) {
        if (dialog.index < count) {
            // A copy, so the paste does not read from a list inside the state it is changing.
            const Document entry = state.deletions[dialog.index];
            state.cursor = std::min(state.cursor, open_document(state).elements.size());
            // The cursor is first brought within the document, then moved on by what the paste
            // returns: from 10, a result of 5 puts it at 15.
            state.cursor += paste_into_open(state, state.cursor, entry);
        }
        return mode::Normal{};
    }
    return dialog;
}

bool mode_undo_step(const mode::Undelete&, const KeyEvent&, const EditorCommand&) { return true; }

void mode_paste(EditorState&, mode::Undelete&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::Undelete dialog) {
    state.mouse_drag.reset();
    return dialog;
}

OverText mode_popup(const EditorState& state, const mode::Undelete& dialog, TerminalOutput& out) {
    const std::string text =
        dialog.index < state.deletions.size() ? elements_plain_text(state.deletions[dialog.index].elements) : "";
    draw_mode_popup_lines(state, out, "Undelete",
                          std::vector<std::string>{text, "1 Restore   2 Previous deletion   F1 Cancel"});
    return std::nullopt;
}

}  // namespace vt
