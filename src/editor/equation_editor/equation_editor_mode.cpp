/*
 * Connects the equation editor to the editor's mode interface by forwarding keys, paste, mouse and
 * drawing to the functions that do the work.
 */
#include "editor/equation_editor/equation_editor_mode.hpp"

#include "editor/equation_editor/equation_editor_keys.hpp"
#include "editor/equation_editor/equation_mouse.hpp"
#include "editor/equation_editor/equation_screen.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/model/line_editing.hpp"

namespace vt {

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::EquationEditor editor) {
    return handle_equation_editor_key(state, key, std::move(editor));
}

// F7 stores the equation in the document.
bool mode_undo_step(const mode::EquationEditor&, const KeyEvent& key, const EditorCommand&) { return is_f(key, 7); }

// The pasted text goes in at the source cursor, and the editor is changed in place because a paste
// does not switch modes.
void mode_paste(EditorState&, mode::EquationEditor& editor, std::string_view text) {
    insert_into_equation_source(editor, pasted_scalars(text));
}

// The mouse handler updates this copy, which is then returned, so a mouse event leaves the editor
// in the same mode.
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::EquationEditor editor) {
    equation_editor_mouse(state, editor, event);
    return editor;
}

IoResult<TerminalOutput> mode_screen(EditorState& state, const mode::EquationEditor& editor) {
    return render_equation_editor(state, editor);
}

}  // namespace vt
