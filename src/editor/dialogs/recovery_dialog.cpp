#include "editor/dialogs/recovery_dialog.hpp"

#include "base/utf8.hpp"
#include "document/history/history.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/files/load_editor_document.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "editor/files/save_document.hpp"
#include "editor/keymap/key_tests.hpp"

namespace vt {

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Recovery dialog) {
    if (closes(key, Closers::EscF1) || is_letter_key(key, U'n', Held::Refused)) return mode::Normal{};
    if (!is_letter_key(key, U'r', Held::Refused)) return dialog;
    auto loaded = load_editor_document(dialog.snapshot);
    if (!loaded) {
        state.status = loaded.error().message();
        return mode::Normal{};
    }
    // A snapshot may be WP 5.1 where the document is WP 6.0: the document's
    // own file decides the format a save writes.
    state.source_is_wp6 = document_file_is_wp6(state.file_path);
    loaded->document.modified = true;
    replace_open_document(state, std::move(*loaded));
    state.found_recovery_file = dialog.snapshot;
    clear_history(state.history);
    state.cursor = 0;
    state.block_anchor.reset();
    state.status = kRecoveredStatus;
    return mode::Normal{};
}

bool mode_undo_step(const mode::Recovery&, const KeyEvent&, const EditorCommand&) { return false; }

void mode_paste(EditorState&, mode::Recovery&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::Recovery dialog) {
    state.mouse_drag.reset();
    return dialog;
}

OverText mode_popup(const EditorState& state, const mode::Recovery& dialog, TerminalOutput& out) {
    draw_mode_popup_lines(state, out, "Recovery snapshot found",
                          std::vector<std::string>{utf8_lossy(dialog.snapshot.native()),
                                                   "R Recover   N Open original (snapshot retained)"});
    return std::nullopt;
}

}  // namespace vt
