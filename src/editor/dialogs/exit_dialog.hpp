// The Exit question: save the changes, leave without them, or stay; after
// a save that left something out of its file (a Markdown save of a
// document with notes), the question whether to save it as WP first.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kExitQuestion = "Save changes?  Y Yes   N No   C Cancel";
inline constexpr std::string_view kLeftOutQuestion = "Save as WP?  Y Yes   N No   C Cancel";

// Leaving with nothing left to save: at once, or, while the last save left
// something out of its file, through the question naming it.
EditorMode leave_after_save(EditorState& state);

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::ExitPrompt dialog);
bool mode_undo_step(const mode::ExitPrompt& dialog, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::ExitPrompt& dialog, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::ExitPrompt dialog);
OverText mode_popup(const EditorState& state, const mode::ExitPrompt& dialog, TerminalOutput& out);

}  // namespace vt
