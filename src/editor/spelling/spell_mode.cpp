/*
 * Connects the spelling dialog to the editor's mode functions: keys and pastes go on to the
 * spell-key code, and the popup is drawn from the session.
 */
#include "editor/spelling/spell_mode.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/model/line_editing.hpp"
#include "editor/spelling/spell_dialog_lines.hpp"
#include "editor/spelling/spell_keys.hpp"

namespace vt {

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::SpellCheck session) {
    return handle_spell_key(state, key, std::move(session));
}

bool mode_undo_step(const mode::SpellCheck&, const KeyEvent&, const EditorCommand&) { return true; }

// Unlike mode_key, this changes the session in place, so a paste can fill a field but cannot
// change the mode.
void mode_paste(EditorState&, mode::SpellCheck& session, std::string_view text) {
    paste_into_spell_field(session, pasted_scalars(text));
}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::SpellCheck session) {
    state.mouse_drag.reset();
    return session;
}

OverText mode_popup(const EditorState& state, const mode::SpellCheck& session, TerminalOutput& out) {
    draw_mode_popup_lines(state, out, kSpellDialogTitle, spell_dialog_lines(session));
    return PopupCursor{};
}

}  // namespace vt
