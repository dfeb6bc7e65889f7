/*
 * Surrounds the current mode's handler with the work every key shares. A cancelled transfer or the
 * subdocument gate ends the call early, before any state is reset or any change tracked. The
 * mode's type picks the overloads of mode_undo_step and mode_key, and mode_key returns the next
 * mode. What is prepared for undo before the handler has to be matched by the branches after it,
 * so the two halves must be changed together.
 */
#include "editor/commands/dispatch_key.hpp"

#include "editor/commands/normal_mode.hpp"
#include "editor/core/document_edits.hpp"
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
#include "editor/keymap/key_command.hpp"
#include "editor/keymap/keypad_keys.hpp"
#include "editor/preview/print_preview_mode.hpp"
#include "editor/prompts/value_prompt_mode.hpp"
#include "editor/search/search_mode.hpp"
#include "editor/spelling/spell_mode.hpp"
#include "editor/subdocuments/subdocument_editing.hpp"
#include "editor/transfers/object_transfer.hpp"

namespace vt {

namespace {

using C = CommandId;

// Whether the mode and key call for the undo snapshot.
bool takes_snapshot(const EditorMode& mode, const KeyEvent& key, const EditorCommand& command) {
    return std::visit([&](const auto& m) { return mode_undo_step(m, key, command); }, mode);
}

// The handler of the current mode.
EditorMode handle_key(EditorState& state, const KeyEvent& key, EditorMode mode) {
    return std::visit([&](auto& m) -> EditorMode { return mode_key(state, key, std::move(m)); }, mode);
}

}  // namespace

void dispatch_key(EditorState& state, const KeyEvent& pressed) {
    const KeyEvent key = keypad_twin(pressed);
    if (cancel_transfer_by_key(state, key)) return;
    const EditorCommand command = key_command(key);
    const bool normal = is_normal(state.mode);

    if (state.subdocument_edit && normal) {
        // Plain F7 is taken here only in Normal mode; with a modifier, or inside a dialog or
        // prompt, it goes on to the mode's handler.
        if (key.code == KeyCode::F && key.function_key == 7 && key.modifiers == 0) {
            state.mode = finish_subdocument(state);
            return;
        }
        if (command.id == C::ListFiles || command.id == C::Save || command.id == C::SaveCopy ||
            command.id == C::Retrieve) {
            state.status = kSubdocumentGateStatus;
            return;
        }
    }

    if (!command_keeps_goal_column(command.id)) state.goal_column.reset();

    const bool snapshot = takes_snapshot(state.mode, key, command);
    std::optional<ElementStore> whole_before;
    if (snapshot) {
        // Two ways to know the state before the edit: a full copy of the elements, or
        // begin_change, after which the document tracks its own changes. whole_before being set
        // tells the code below which one was used.
        if (state.whole_document_paths) {
            whole_before = open_document(state).elements;
        } else {
            begin_change(open_document(state));
        }
    }

    if (!(normal && (command.id == C::Backspace || command.id == C::Delete))) state.deletion_anchor.reset();

    const CursorState before = cursor_state(state);
    const std::uint64_t generation = state.document_generation;
    const bool may_record = !(normal && (command.id == C::Undo || command.id == C::Redo));

    // While the handler runs it owns the old mode and state.mode reads as Normal. The returned
    // mode is assigned last, so it overwrites anything the handler put in state.mode itself.
    EditorMode current = std::exchange(state.mode, mode::Normal{});
    state.mode = handle_key(state, key, std::move(current));

    Document& document = open_document(state);
    // A changed generation means the handler replaced the document, and a record against the
    // earlier elements would then not fit it. Undo and Redo are left out so that they do not
    // become steps themselves.
    const bool record = snapshot && may_record && generation == state.document_generation && document.modified;
    if (record && whole_before) {
        record_change(state.history, *whole_before, document.elements, before, cursor_state(state));
    } else if (record) {
        record_document_change(state.history, document, before, cursor_state(state));
    } else if (snapshot && !whole_before && generation == state.document_generation) {
        // Nothing is to be recorded, so the changes tracked since begin_change are taken and
        // dropped; otherwise they could turn up in a later key's step.
        document.elements.take_tracked();
    }
}

}  // namespace vt
