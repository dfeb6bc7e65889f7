/*
 * Runs one Normal mode key against the editor state and answers with the mode that follows.
 * execute_action looks the key up, settles a Home prefix left by an earlier key, and passes what
 * remains to run_command, whose switch either calls an editing or movement helper or returns the
 * mode of a menu, prompt or dialog. The helpers work on the shared EditorState, mainly the cursor,
 * the block anchor, the goal column and the status line. Cases that break out of the switch end in
 * a common clamp of the cursor, while cases that return skip it.
 */
#include "editor/commands/execute_action.hpp"

#include <algorithm>

#include "document/formatting/format_builders.hpp"
#include "document/model/text_attribute.hpp"
#include "editor/caches/format_at.hpp"
#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/clipboard/terminal_clipboard.hpp"
#include "editor/commands/editing_commands.hpp"
#include "editor/commands/history_commands.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/dialogs/exit_dialog.hpp"
#include "editor/dialogs/save_as_dialog.hpp"
#include "editor/edit/attribute_toggle.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/edit/cursor_edits.hpp"
#include "editor/edit/cursor_moves.hpp"
#include "editor/files/file_listing.hpp"
#include "editor/files/save_document.hpp"
#include "editor/keymap/key_command.hpp"
#include "editor/menus/menu_table.hpp"
#include "editor/prompts/value_prompt.hpp"
#include "editor/search/search_dialog.hpp"
#include "editor/spelling/spell_check.hpp"

namespace vt {

namespace {

using C = CommandId;

constexpr auto kBold = static_cast<std::uint8_t>(TextAttribute::Bold);
constexpr auto kUnderline = static_cast<std::uint8_t>(TextAttribute::Underline);

// Works in stages, one for each press: a marked block or a pending block paste is dropped first,
// and only a press that finds neither opens the Undelete list, starting at entry 0, the newest
// deletion. With no deletions kept, the press just sets the status. The mode changes only through
// `next`, so the other two outcomes leave the caller's Normal mode in place.
void cancel(EditorState& state, EditorMode& next) {
    if (state.block_anchor || state.pending_block_paste) {
        state.block_anchor.reset();
        state.pending_block_paste = false;
        state.status = "Cancel";
        return;
    }
    if (!state.deletions.empty()) {
        state.block_anchor.reset();
        next = mode::Undelete{0};
        return;
    }
    state.status = "Cancel";
}

// Moves to the first element the layout lists for the cursor's row, or stays put when the row
// lists none. The prefix set here outlives this key, so that execute_action can read a following
// Up or Down as a jump to an end of the document. The goal column is read again after the move,
// because it has to match the new position.
void home(EditorState& state) {
    state.home_prefix = true;
    const ScreenLayout& layout = refresh_screen_layout(state);
    const LayoutPosition at = layout.position(state.cursor);
    if (const auto on_row = layout.elements_on_row(at.row)) state.cursor = on_row->first;
    state.goal_column = layout.position(state.cursor).col;
}

// The code to insert depends on the format in force just before the cursor, so that state is
// worked out before the edit. The cursor then steps over the new element, and typing continues
// after it.
void align_code(EditorState& state, bool flush_right) {
    const FormatState format = format_state_before(state, state.cursor);
    edit_insert_element(state, state.cursor, format_kind_of(tab_align_code(format, flush_right)));
    ++state.cursor;
}

// Borrows the cursor move to find where the line ends, then restores the cursor and goal column
// before deleting. With the cursor at 10 and the move stopping at 25, delete_range gets 10 and 25
// while the cursor is back at 10.
void delete_to_line_end(EditorState& state) {
    const std::size_t start = state.cursor;
    const auto goal = state.goal_column;
    move_to_line_end(state, true);
    const std::size_t end = state.cursor;
    state.cursor = start;
    state.goal_column = goal;
    delete_range(state, start, end);
}

// The Normal mode's commands; gives the next mode. `returns_at_once` is set
// by the commands that skip the common exit's cursor clamp.
EditorMode run_command(EditorState& state, const KeyEvent& key, const EditorCommand& command) {
    EditorMode next = mode::Normal{};
    switch (command.id) {
        case C::Cancel: cancel(state, next); break;
        case C::Search: return open_search_prompt(state, command.backward, false);
        case C::Replace: return open_search_prompt(state, false, true);
        case C::Spell: return start_spell_check(state);
        case C::Help: return mode::Help{};
        case C::Layout: return menu_mode(MenuKind::LineLayout);
        case C::Indent: indent_command(state, command.both_margins); break;
        case C::ListFiles: {
            // A folder that can't be listed leaves the editor in Normal mode with the error's
            // message as the status.
            auto listing = list_directory(start_directory(state.file_path));
            if (!listing) {
                state.status = listing.error().message;
                return mode::Normal{};
            }
            return mode::ListFiles{std::move(listing->folder), std::move(listing->entries), 0};
        }
        case C::Bold: toggle_attribute(state, kBold, 0); break;
        case C::Exit:
            // Unsaved changes bring up the exit prompt first; an unmodified document goes straight
            // to leave_after_save.
            if (open_document(state).modified) return mode::ExitPrompt{};
            return leave_after_save(state);
        case C::Underline: toggle_attribute(state, kUnderline, 0); break;
        case C::EndField: state.status = "No active field"; break;
        case C::Save:
            // A document without a path has nowhere to be saved in place, so it asks for a name. A
            // function key bound to Save asks even when there is a path.
            if (!state.file_path || key.code == KeyCode::F) {
                state.status = kSaveAsStatus;
                return open_save_as(state);
            }
            save_in_place(state);
            break;
        case C::SaveCopy: state.status = kSaveCopyStatus; return open_save_copy(state);
        case C::RevealCodes: state.reveal_codes = !state.reveal_codes; break;
        case C::Block:
            if (state.block_anchor) {
                state.block_anchor.reset();
            } else {
                state.block_anchor = state.cursor;
            }
            break;
        case C::Graphics: return mode::GraphicsMenu{0};
        case C::Print: return mode::PrintMenu{};
        case C::Format: return menu_mode(MenuKind::Format);
        case C::Font: return menu_mode(MenuKind::Font);
        case C::Notes: return menu_mode(MenuKind::Notes);
        case C::ColumnsTable: return menu_mode(MenuKind::ColumnsTable);
        case C::Compose: return open_value_prompt(PromptKind::ComposeCharacter);
        case C::Move:
            // An anchor equal to the cursor marks no elements, so it counts as no block here, as
            // it does for Cut.
            return menu_mode(state.block_anchor && *state.block_anchor != state.cursor ? MenuKind::MoveBlock
                                                                                       : MenuKind::Move);
        case C::Copy: copy_command(state); break;
        case C::Cut:
            if (state.block_anchor && *state.block_anchor != state.cursor) block_to_buffer(state, true, false);
            break;
        case C::Paste: request_clipboard_paste(state); break;
        case C::Retrieve: return open_value_prompt(PromptKind::RetrieveFile);
        case C::Undo: undo_command(state); break;
        case C::Redo: redo_command(state); break;
        case C::Typeover:
            state.typeover = !state.typeover;
            state.status = state.typeover ? "Typeover" : "Insert";
            break;
        case C::Center: align_code(state, false); break;
        case C::FlushRight: align_code(state, true); break;
        case C::Left: move_cursor_horizontal(state, false); break;
        case C::Right: move_cursor_horizontal(state, true); break;
        case C::Up: move_cursor_lines(state, -1); break;
        case C::Down: move_cursor_lines(state, 1); break;
        // The cast to a signed type comes before the minus: 23 lines become -23, whereas negating
        // the unsigned count would wrap to 4294967273.
        case C::PageUp: move_cursor_lines(state, -static_cast<std::int64_t>(page_lines(state))); break;
        case C::PageDown: move_cursor_lines(state, static_cast<std::int64_t>(page_lines(state))); break;
        case C::Home: home(state); break;
        case C::End: move_to_line_end(state, true); break;
        case C::WordLeft: state.cursor = word_boundary(open_document(state).elements, state.cursor, false); break;
        case C::WordRight: state.cursor = word_boundary(open_document(state).elements, state.cursor, true); break;
        case C::Top: state.cursor = 0; break;
        case C::DeleteWord:
            delete_range(state, state.cursor, word_boundary(open_document(state).elements, state.cursor, true));
            break;
        case C::DeleteToLineEnd: delete_to_line_end(state); break;
        case C::Backspace: delete_command(state, false); break;
        case C::Delete: delete_command(state, true); break;
        case C::Enter: enter_command(state); break;
        case C::Tab:
            // A true result leaves at once and skips the clamp below.
            if (tab_command(state)) return next;
            break;
        case C::HardPage:
            edit_insert_element(state, state.cursor, break_kind(BreakKind::HardPage));
            ++state.cursor;
            break;
        case C::InsertChar: insert_char_command(state, command.character); break;
        case C::Unassigned: state.status = "Unassigned key"; break;
    }
    // The cursor may equal the element count, which is the place after the last element, but may
    // not pass it. With 8 elements left, a cursor of 12 becomes 8.
    state.cursor = std::min(state.cursor, open_document(state).elements.size());
    return next;
}

}  // namespace

std::uint32_t page_lines(const EditorState& state) {
    const std::uint32_t height = state.terminal.term_height;
    // A terminal of 24 rows gives 23 lines, or 19 with Reveal Codes on; one of 6 rows gives 5
    // either way. The height is compared before subtracting because the unsigned difference would
    // wrap on a height of 0, which gives 1 instead.
    const std::uint32_t reserved = state.reveal_codes && height >= 8 ? 5 : 1;
    return std::max<std::uint32_t>(height > reserved ? height - reserved : 0, 1);
}

EditorMode execute_action(EditorState& state, const KeyEvent& key) {
    const EditorCommand command = key_command(key);
    // A repeated Home keeps the prefix; any other command uses it up. Up and Down then jump to the
    // document's start or end without reaching run_command, while the rest run as usual: Home then
    // Left clears the prefix and moves left.
    if (state.home_prefix) {
        if (command.id != C::Home) {
            state.home_prefix = false;
            if (command.id == C::Up) {
                state.cursor = 0;
                return mode::Normal{};
            }
            if (command.id == C::Down) {
                state.cursor = open_document(state).elements.size();
                return mode::Normal{};
            }
        }
    }
    return run_command(state, key, command);
}

}  // namespace vt
