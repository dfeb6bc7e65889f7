/*
 * Connects Normal mode to the editor's mode interface: keys go to execute_action, undo steps
 * follow the command's id, and pastes are edits made here.
 */
#include "editor/commands/normal_mode.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "editor/commands/execute_action.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/blocks.hpp"

namespace vt {

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Normal) { return execute_action(state, key); }

bool mode_undo_step(const mode::Normal&, const KeyEvent&, const EditorCommand& command) {
    return command_takes_undo_step(command.id);
}

void mode_paste(EditorState& state, mode::Normal&, std::string_view text) {
    if (state.block_anchor && *state.block_anchor != state.cursor) {
        // The anchor may lie on either side of the cursor, so the ends are sorted: anchor 12 and
        // cursor 5 delete from 5 to 12.
        const std::size_t start = std::min(*state.block_anchor, state.cursor);
        const std::size_t end = std::max(*state.block_anchor, state.cursor);
        state.block_anchor.reset();
        delete_range(state, start, end);
        state.cursor = start;
    }
    state.cursor = std::min(state.cursor, open_document(state).elements.size());
    // Measured after the block is gone, so the difference below counts only what the paste added.
    const std::size_t before = open_document(state).elements.size();
    // A pasted TAB is the tab the Tab key inserts.
    edit_insert_text(state, state.cursor, text, TextTab::TabCode);
    const std::size_t inserted = open_document(state).elements.size() - before;
    state.cursor += inserted;
    state.status = fmt::format("Pasted {} characters", utf8_scalar_count(text));
}

}  // namespace vt
