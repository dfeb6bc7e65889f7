/*
 * Gives a mouse event to the mode_mouse overload for the current mode's type and stores the mode
 * it returns, with no undo bracket of its own.
 */
#include "editor/commands/dispatch_mouse.hpp"

#include "editor/commands/normal_mode.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/dialogs/exit_dialog.hpp"
#include "editor/dialogs/graphics_menu.hpp"
#include "editor/dialogs/help_dialog.hpp"
#include "editor/dialogs/list_files_dialog.hpp"
#include "editor/dialogs/menu_mode.hpp"
#include "editor/dialogs/print_menu.hpp"
#include "editor/dialogs/recovery_dialog.hpp"
#include "editor/dialogs/save_as_dialog.hpp"
#include "editor/dialogs/undelete_dialog.hpp"
#include "editor/equation_editor/equation_editor_mode.hpp"
#include "editor/fonts/font_modes.hpp"
#include "editor/preview/print_preview_mode.hpp"
#include "editor/prompts/value_prompt_mode.hpp"
#include "editor/search/search_mode.hpp"
#include "editor/spelling/spell_mode.hpp"

namespace vt {

void dispatch_mouse(EditorState& state, const MouseEvent& event) {
    // The mode is moved out first, so state.mode reads as Normal during the handler; one that
    // wants to stay in its mode must return the mode it was given.
    EditorMode current = std::exchange(state.mode, mode::Normal{});
    state.mode = std::visit([&](auto& m) -> EditorMode { return mode_mouse(state, event, std::move(m)); }, current);
}

}  // namespace vt
