/*
 * Connects the value prompt to the editor's mode interface: keys go on to value_prompt_key, pasted
 * text goes into the field, and the popup shows the field under the kind's title.
 */
#include "editor/prompts/value_prompt_mode.hpp"

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/model/line_editing.hpp"
#include "editor/model/prompt_kind.hpp"
#include "editor/prompts/value_prompt.hpp"

namespace vt {

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::ValuePrompt prompt) {
    return value_prompt_key(state, key, std::move(prompt));
}

// Enter inserts the prompt's code.
bool mode_undo_step(const mode::ValuePrompt&, const KeyEvent& key, const EditorCommand&) {
    // Decided from the key alone, so an Enter whose value is refused answers true as well.
    return key.code == KeyCode::Enter;
}

void mode_paste(EditorState&, mode::ValuePrompt& prompt, std::string_view text) {
    // Changes the field in place and does not go through the commit, so a line break in the paste
    // does not act as Enter.
    insert_line_text(prompt.input, pasted_scalars(text));
}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::ValuePrompt prompt) {
    state.mouse_drag.reset();
    return prompt;
}

OverText mode_popup(const EditorState& state, const mode::ValuePrompt& prompt, TerminalOutput& out) {
    draw_mode_popup_lines(
        state, out, prompt_title(prompt.kind),
        std::vector<std::string>{fmt::format("> {}", scalars_to_utf8(prompt.input.text)), "Enter Apply   F1 Cancel"});
    return std::nullopt;
}

}  // namespace vt
