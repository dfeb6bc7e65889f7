#include "editor/fonts/font_modes.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/fonts/base_font_screen.hpp"
#include "editor/fonts/font_catalog_popup.hpp"
#include "editor/fonts/font_dialogs.hpp"

namespace vt {

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::BaseFontList list) {
    return base_font_list_key(state, key, std::move(list));
}

// Choosing a font inserts its code.
bool mode_undo_step(const mode::BaseFontList&, const KeyEvent& key, const EditorCommand&) {
    return key.code == KeyCode::Enter || (key.code == KeyCode::Char && key.character == U'1');
}

void mode_paste(EditorState&, mode::BaseFontList&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::BaseFontList list) {
    state.mouse_drag.reset();
    return list;
}

IoResult<TerminalOutput> mode_screen(EditorState& state, const mode::BaseFontList& list) {
    TerminalOutput out;
    out.raw(kFrameStart);
    draw_base_font_screen(state, list, out);
    return out;
}

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::FontCatalog dialog) {
    return font_catalog_key(state, key, std::move(dialog));
}

bool mode_undo_step(const mode::FontCatalog&, const KeyEvent&, const EditorCommand&) { return false; }

void mode_paste(EditorState&, mode::FontCatalog&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::FontCatalog dialog) {
    state.mouse_drag.reset();
    return dialog;
}

OverText mode_popup(const EditorState& state, const mode::FontCatalog& dialog, TerminalOutput& out) {
    draw_mode_popup_lines(state, out, kFontCatalogTitle, font_catalog_popup_lines(dialog));
    return std::nullopt;
}

}  // namespace vt
