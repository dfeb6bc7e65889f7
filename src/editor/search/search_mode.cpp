/*
 * Connects the Search mode to the editor's mode functions: keys, undo steps and pastes go straight
 * on to the search dialog, and the popup is drawn from texts worked out from the mode's state.
 */
#include "editor/search/search_mode.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/search/search_dialog.hpp"
#include "editor/search/search_popup_text.hpp"

namespace vt {

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Search search) {
    return handle_search_key(state, key, std::move(search));
}

// The command is ignored: the key and the replace flag alone decide.
bool mode_undo_step(const mode::Search& search, const KeyEvent& key, const EditorCommand&) {
    return search_key_takes_snapshot(search, key);
}

// A paste changes only the field being typed, so the editor state is not needed.
void mode_paste(EditorState&, mode::Search& search, std::string_view text) { paste_into_search_field(search, text); }

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::Search search) {
    state.mouse_drag.reset();
    return search;
}

OverText mode_popup(const EditorState& state, const mode::Search& search, TerminalOutput& out) {
    draw_mode_popup_lines(state, out, search_popup_title(search),
                          std::vector<std::string>{search_popup_text_line(search), std::string(kSearchKeysLine)});
    return std::nullopt;
}

}  // namespace vt
