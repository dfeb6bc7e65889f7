// The two font dialogs as modes: the Base Font list (a screen of its own)
// and the online font catalogue (a popup).
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The modes' places (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::BaseFontList list);
bool mode_undo_step(const mode::BaseFontList& list, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::BaseFontList& list, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::BaseFontList list);
IoResult<TerminalOutput> mode_screen(EditorState& state, const mode::BaseFontList& list);

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::FontCatalog dialog);
bool mode_undo_step(const mode::FontCatalog& dialog, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::FontCatalog& dialog, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::FontCatalog dialog);
OverText mode_popup(const EditorState& state, const mode::FontCatalog& dialog, TerminalOutput& out);

}  // namespace vt
