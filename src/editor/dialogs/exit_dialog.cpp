#include "editor/dialogs/exit_dialog.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/dialogs/save_as_dialog.hpp"
#include "editor/files/save_document.hpp"
#include "editor/files/save_failure.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/model/line_editing.hpp"

namespace vt {

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::ExitPrompt dialog) {
    if (closes(key, Closers::EscF1) || is_letter_key(key, U'c', Held::Refused)) return mode::Normal{};
    if (is_letter_key(key, U'n', Held::Refused)) {
        state.quit = true;
        return mode::Normal{};
    }
    if (is_letter_key(key, U'y', Held::Refused)) {
        if (!state.file_path) {
            state.quit_after_save = true;
            return mode::SaveAs{prefilled_line(U"UNTITLED.WP")};
        }
        if (auto saved = save_document(state); saved) {
            // A save whose folder was not synced stays on screen: the user
            // reads why, and a second Exit leaves with nothing to save.
            state.quit = *saved == SaveDurability::Synced;
        } else {
            report_save_failure(state, state.file_path, saved.error());
        }
        return mode::Normal{};
    }
    return dialog;
}

bool mode_undo_step(const mode::ExitPrompt&, const KeyEvent&, const EditorCommand&) { return false; }

void mode_paste(EditorState&, mode::ExitPrompt&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::ExitPrompt dialog) {
    state.mouse_drag.reset();
    return dialog;
}

OverText mode_popup(const EditorState& state, const mode::ExitPrompt&, TerminalOutput& out) {
    draw_mode_popup_lines(state, out, "Exit", std::vector<std::string>{"Save changes?  Y Yes   N No   C Cancel"});
    return std::nullopt;
}

}  // namespace vt
