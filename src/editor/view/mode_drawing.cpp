/*
 * Sends the current mode, held as a variant, to the drawing function overloaded for its type. Both
 * visitors split the modes at compile time by the same test, so a mode is drawn by `mode_screen`
 * or by `mode_popup`, not by both. `render_frame` asks for an own screen first, and draws the text
 * screen and popup when there is none.
 */
#include "editor/view/mode_drawing.hpp"

#include <concepts>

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

namespace {

// A mode whose place builds a screen of its own; every other mode's place
// draws over the text screen (`mode_popup`).
template <class M>
concept OwnScreen = requires(EditorState& state, const M& mode) {
    { mode_screen(state, mode) } -> std::same_as<IoResult<TerminalOutput>>;
};

}  // namespace

OverText mode_popup(const EditorState&, const mode::Normal&, TerminalOutput&) { return std::nullopt; }

std::optional<IoResult<TerminalOutput>> draw_own_screen(EditorState& state) {
    return std::visit(
        [&](const auto& m) -> std::optional<IoResult<TerminalOutput>> {
            // The test wants the exact return type: a `mode_screen` overload that returns anything
            // else counts as absent, and its mode then needs a `mode_popup`.
            if constexpr (OwnScreen<std::decay_t<decltype(m)>>) {
                return mode_screen(state, m);
            } else {
                return std::nullopt;
            }
        },
        state.mode);
}

OverText draw_mode_popup(const EditorState& state, TerminalOutput& out) {
    return std::visit(
        [&](const auto& m) -> OverText {
            // A mode with its own screen needs no `mode_popup` overload, because this branch
            // discards the call below at compile time.
            if constexpr (OwnScreen<std::decay_t<decltype(m)>>) {
                return std::nullopt;
            } else {
                return mode_popup(state, m, out);
            }
        },
        state.mode);
}

}  // namespace vt
