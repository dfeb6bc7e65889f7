// The questions at start-up: first, when the last save of the document was
// interrupted while it wrote over the document's own bytes, restore the
// version before it from the backup, or open the document as it is; then,
// when a recovery snapshot was found, recover it, or open the original and
// keep the snapshot.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kRecoveredStatus = "Recovered; F10 saves to the original filename";

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Recovery dialog);
bool mode_undo_step(const mode::Recovery& dialog, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::Recovery& dialog, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::Recovery dialog);
OverText mode_popup(const EditorState& state, const mode::Recovery& dialog, TerminalOutput& out);

}  // namespace vt
