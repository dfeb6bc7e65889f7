/*
 * Makes the line ends of arriving text uniform and gives it to the current mode's mode_paste, with
 * the UndoStep opened before the paste and finished after it.
 */
#include "editor/commands/clipboard_reply.hpp"

#include <string>

#include "editor/commands/normal_mode.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/undo_step.hpp"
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

// A CR LF pair and a lone CR each give one line feed: "a\r\nb\rc" becomes "a\nb\nc". The result is
// never longer than the input, so the reserved size is enough.
std::string normalised_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

void apply_clipboard_reply(EditorState& state, std::string_view text) {
    state.goal_column.reset();
    UndoStep step(state);
    const std::string normal = normalised_line_ends(text);
    // The mode's type picks the overload, so each alternative of the mode variant needs a
    // mode_paste declared by the headers above.
    std::visit([&](auto& m) { mode_paste(state, m, normal); }, state.mode);
    step.finish();
}

}  // namespace vt
