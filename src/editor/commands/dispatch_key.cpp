#include "editor/commands/dispatch_key.hpp"

#include "editor/commands/execute_action.hpp"
#include "editor/commands/graphics_menu.hpp"
#include "editor/commands/menu_keys.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/core/undo_step.hpp"
#include "editor/dialogs/dialog_keys.hpp"
#include "editor/equation_editor/equation_editor_keys.hpp"
#include "editor/keymap/key_command.hpp"
#include "editor/keymap/keypad_keys.hpp"
#include "editor/search/search_dialog.hpp"
#include "editor/spelling/spell_keys.hpp"
#include "editor/subdocuments/subdocument_editing.hpp"
#include "editor/transfers/object_transfer.hpp"

namespace vt {

namespace {

using C = CommandId;

bool in_range(CommandId id, CommandId first, CommandId last) {
    return command_number(id) >= command_number(first) && command_number(id) <= command_number(last);
}

// Whether the mode and key call for the undo snapshot.
bool takes_snapshot(const EditorMode& mode, const KeyEvent& key, const EditorCommand& command) {
    return std::visit(
        [&](const auto& m) -> bool {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, mode::Normal>) {
                switch (command.id) {
                    case C::Indent:
                    case C::Bold:
                    case C::Underline:
                    case C::Cut:
                    case C::Paste:
                    case C::Undo:
                    case C::Redo:
                    case C::Center:
                    case C::FlushRight: return true;
                    default: return in_range(command.id, C::DeleteWord, C::InsertChar);
                }
            } else if constexpr (std::is_same_v<M, mode::EquationEditor>) {
                return key.code == KeyCode::F && key.function_key == 7;
            } else if constexpr (std::is_same_v<M, mode::SpellCheck> || std::is_same_v<M, mode::Menu> ||
                                 std::is_same_v<M, mode::Undelete>) {
                return true;
            } else if constexpr (std::is_same_v<M, mode::ListFiles> || std::is_same_v<M, mode::BaseFontList>) {
                return key.code == KeyCode::Enter || (key.code == KeyCode::Char && key.character == U'1');
            } else if constexpr (std::is_same_v<M, mode::Search>) {
                return search_key_takes_snapshot(m, key);
            } else if constexpr (std::is_same_v<M, mode::ValuePrompt>) {
                return key.code == KeyCode::Enter;
            } else {
                return false;
            }
        },
        mode);
}

// The handler of the current mode.
EditorMode handle_key(EditorState& state, const KeyEvent& key, EditorMode mode) {
    if (is_normal(mode)) return execute_action(state, key);
    if (auto* search = std::get_if<mode::Search>(&mode)) return handle_search_key(state, key, std::move(*search));
    if (auto* menu = std::get_if<mode::Menu>(&mode)) return handle_menu_key(state, key, *menu);
    if (auto* graphics = std::get_if<mode::GraphicsMenu>(&mode)) return handle_graphics_menu_key(state, key, *graphics);
    if (auto* spell = std::get_if<mode::SpellCheck>(&mode)) return handle_spell_key(state, key, std::move(*spell));
    if (auto* equation = std::get_if<mode::EquationEditor>(&mode)) {
        return handle_equation_editor_key(state, key, std::move(*equation));
    }
    return handle_dialog_key(state, key, std::move(mode));
}

}  // namespace

void dispatch_key(EditorState& state, const KeyEvent& pressed) {
    const KeyEvent key = keypad_twin(pressed);
    if (cancel_transfer_by_key(state, key)) return;
    const EditorCommand command = key_command(key);
    const bool normal = is_normal(state.mode);

    if (state.subdocument_edit && normal) {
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

    if (!in_range(command.id, C::Up, C::PageDown)) state.goal_column.reset();

    const bool snapshot = takes_snapshot(state.mode, key, command);
    std::optional<ElementStore> whole_before;
    if (snapshot) {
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

    EditorMode current = std::exchange(state.mode, mode::Normal{});
    state.mode = handle_key(state, key, std::move(current));

    Document& document = open_document(state);
    const bool record = snapshot && may_record && generation == state.document_generation && document.modified;
    if (record && whole_before) {
        record_change(state.history, *whole_before, document.elements, before, cursor_state(state));
    } else if (record) {
        record_document_change(state.history, document, before, cursor_state(state));
    } else if (snapshot && !whole_before && generation == state.document_generation) {
        document.elements.take_tracked();
    }
}

}  // namespace vt
