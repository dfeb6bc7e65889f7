// The keys of the dialog modes: help, Save As, the Exit question, the Print
// menu, List Files, Undelete and the recovery question. Each handler gives
// the next mode.
#pragma once

#include "editor/core/editor_state.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

inline constexpr std::string_view kSaveAsStatus = "F2 WP 5.1 / F3 WP 6.0; Enter saves on this computer";
inline constexpr std::string_view kSaveCopyStatus = "Save a copy under a new name; existing files are protected";
inline constexpr std::string_view kRecoveredStatus = "Recovered; F10 saves to the original filename";

// The Save As prompt on the document's name, the format by its origin.
EditorMode open_save_as(EditorState& state);

// The key of a dialog mode; modes without a dialog here close.
EditorMode handle_dialog_key(EditorState& state, const KeyEvent& key, EditorMode mode);

}  // namespace vt
