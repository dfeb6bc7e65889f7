/*
 * Turns one key press in a dialog into the next editor mode. handle_dialog_key picks the handler
 * by the mode's type; the handler gets its own copy of the dialog, changes it or the editor state,
 * and returns the dialog to stay open, another mode to move on, or Normal to close. Errors go to
 * state.status, as no handler here passes one to its caller. Exit and Save As work together
 * through state.quit_after_save, which Exit sets and Save As uses up or clears.
 */
#include "editor/dialogs/dialog_keys.hpp"

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "document/history/history.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/files/export_from_editor.hpp"
#include "editor/files/file_listing.hpp"
#include "editor/files/load_editor_document.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "editor/files/retrieve_file.hpp"
#include "editor/files/save_document.hpp"
#include "editor/files/save_failure.hpp"
#include "editor/fonts/font_dialogs.hpp"
#include "editor/keymap/key_command.hpp"
#include "editor/menus/menu_table.hpp"
#include "editor/model/line_editing.hpp"
#include "editor/preview/print_preview_keys.hpp"
#include "editor/prompts/value_prompt.hpp"

namespace vt {

namespace {

bool is_key(const KeyEvent& key, KeyCode code) { return key.code == code; }
bool is_function(const KeyEvent& key, std::uint8_t number) {
    return key.code == KeyCode::F && key.function_key == number;
}
// A letter, either case, typed without Ctrl or Alt.
bool is_letter(const KeyEvent& key, char lower) {
    // Shift is not tested, so a capital passes whether or not the terminal reports the modifier.
    if (key.code != KeyCode::Char || (key.modifiers & (kControl | kAlt)) != 0) return false;
    // The capital is found by offset: 'c' is 99, and 99 - 97 + 65 gives 67, 'C'. This holds only
    // for lower in the range a to z.
    return key.character == static_cast<char32_t>(lower) || key.character == static_cast<char32_t>(lower - 'a' + 'A');
}
bool is_char(const KeyEvent& key, char32_t c) {
    return key.code == KeyCode::Char && key.character == c && (key.modifiers & (kControl | kAlt)) == 0;
}
bool closes(const KeyEvent& key) { return is_key(key, KeyCode::Esc) || is_function(key, 1); }

// Saves under the typed name. The path goes into the state before the save because save_document
// is given only the state; a failure puts the previous path back, so the document keeps its old
// name and the dialog stays open for another try.
EditorMode commit_save_as(EditorState& state, mode::SaveAs dialog) {
    if (trim_white_space(std::u32string_view(dialog.name.text)).empty()) {
        state.status = "Filename cannot be empty";
        return dialog;
    }
    const auto previous = state.file_path;
    state.file_path = std::filesystem::path(scalars_to_utf8(dialog.name.text));
    if (auto saved = save_document(state); !saved) {
        // The report needs the path that failed, so it comes before the old path is restored.
        report_save_failure(state, state.file_path, saved.error());
        state.file_path = previous;
        dialog.name.replace_on_typing = true;
        return dialog;
    }
    // The exit asked for in the Exit question happens only now, after a good save. The flag is
    // then cleared, or a later Save As would quit too. A failed save leaves it set, so a
    // successful retry still quits.
    state.quit = state.quit_after_save;
    state.quit_after_save = false;
    return mode::Normal{};
}

EditorMode save_as_key(EditorState& state, const KeyEvent& key, mode::SaveAs dialog) {
    if (is_key(key, KeyCode::Enter) || key_command(key).id == CommandId::Save) {
        return commit_save_as(state, std::move(dialog));
    }
    if (is_function(key, 2) || is_function(key, 3)) {
        state.status.clear();
        // 0 and 1 are the formats chosen by F2 and F3; 2, set on opening and on cancel, leaves the
        // choice to the document's origin.
        state.save_format = is_function(key, 2) ? 0 : 1;
        return dialog;
    }
    if (closes(key)) {
        // Cancelling also withdraws a pending exit; otherwise the next Save As would end the
        // editor.
        state.quit_after_save = false;
        state.save_format = 2;
        return mode::Normal{};
    }
    (void)apply_line_key(dialog.name, key);
    return dialog;
}

// N quits without saving. Y quits only after a successful save: a failure is reported and the
// editor returns to the text, still running. Keys with no meaning here leave the question open.
EditorMode exit_key(EditorState& state, const KeyEvent& key, mode::ExitPrompt dialog) {
    if (closes(key) || is_letter(key, 'c')) return mode::Normal{};
    if (is_letter(key, 'n')) {
        state.quit = true;
        return mode::Normal{};
    }
    if (is_letter(key, 'y')) {
        // Without a path there is nowhere to save yet, so Save As takes over and quits once its
        // own save succeeds.
        if (!state.file_path) {
            state.quit_after_save = true;
            return mode::SaveAs{prefilled_line(U"UNTITLED.WP")};
        }
        if (auto saved = save_document(state); saved) {
            state.quit = true;
        } else {
            report_save_failure(state, state.file_path, saved.error());
        }
        return mode::Normal{};
    }
    return dialog;
}

// Works in two stages told apart by menu.replaces. While it is empty, keys choose the output; when
// the chosen targets already exist, the menu comes back with their names in it, and the next keys
// answer whether to replace them.
EditorMode print_key(EditorState& state, const KeyEvent& key, mode::PrintMenu menu) {
    if (!menu.replaces.empty()) {
        // Whether the export may replace the files already there.
        if (closes(key) || is_letter(key, 'n')) {
            state.status = kExportNotReplaced;
            return mode::Normal{};
        }
        if (!is_letter(key, 'y')) return menu;
        // The menu carries only the two format flags, not the paths, so the targets are worked out
        // again after the yes, and this can fail anew.
        auto targets = export_targets(state, menu.latex, menu.pdf);
        if (!targets) {
            state.status = fmt::format("Export failed: {}", targets.error());
        } else {
            start_export(state, *targets);
        }
        return mode::Normal{};
    }
    if (closes(key)) return mode::Normal{};
    bool latex = false;
    bool pdf = false;
    if (is_char(key, U'1') || is_letter(key, 'p')) {
        pdf = true;
    } else if (is_char(key, U'2') || is_letter(key, 'l')) {
        latex = true;
    } else if (is_char(key, U'3') || is_letter(key, 'b')) {
        latex = pdf = true;
    } else if (is_char(key, U'6') || is_letter(key, 'v')) {
        return open_print_preview(state);
    } else {
        return menu;
    }
    auto targets = export_targets(state, latex, pdf);
    if (!targets) {
        state.status = fmt::format("Export failed: {}", targets.error());
        return mode::Normal{};
    }
    // Nothing has been exported at this point. The flags travel with the list of files so that the
    // yes starts the same export.
    if (auto existing = existing_targets(*targets); !existing.empty()) {
        return mode::PrintMenu{std::move(existing), latex, pdf};
    }
    start_export(state, *targets);
    return mode::Normal{};
}

// Moves the selection, opens a folder in place or retrieves a file. The selection stops at both
// ends rather than wrapping round.
EditorMode list_files_key(EditorState& state, const KeyEvent& key, mode::ListFiles list) {
    const std::size_t count = list.entries.size();
    if (closes(key)) return mode::Normal{};
    if (is_key(key, KeyCode::Up)) {
        if (list.selected > 0) --list.selected;
    } else if (is_key(key, KeyCode::Down)) {
        // Adding to selected instead of subtracting from count keeps an empty list right: 0 + 1 <
        // 0 is false, while count - 1 would wrap to a huge number.
        if (list.selected + 1 < count) ++list.selected;
    } else if (is_key(key, KeyCode::Home)) {
        list.selected = 0;
    } else if (is_key(key, KeyCode::End)) {
        list.selected = count == 0 ? 0 : count - 1;
    } else if ((is_key(key, KeyCode::Enter) || is_char(key, U'1')) && list.selected < count) {
        // A copy of the path, so it does not depend on the list's entries.
        const std::filesystem::path chosen = list.entries[list.selected];
        if (is_folder(chosen)) {
            auto listing = list_directory(chosen);
            // A folder that cannot be listed leaves the present list and its selection as they
            // were, with the reason in the status.
            if (!listing) {
                state.status = listing.error().message;
                return list;
            }
            return mode::ListFiles{std::move(listing->folder), std::move(listing->entries), 0};
        }
        retrieve_file(state, chosen);
        return mode::Normal{};
    }
    return list;
}

// Steps through the kept deletions and pastes the chosen one at the cursor. Up stops at the first
// entry, while Down and 2 go round.
EditorMode undelete_key(EditorState& state, const KeyEvent& key, mode::Undelete dialog) {
    const std::size_t count = state.deletions.size();
    if (closes(key)) return mode::Normal{};
    if (is_key(key, KeyCode::Up)) {
        if (dialog.index > 0) --dialog.index;
    } else if (is_key(key, KeyCode::Down) || is_char(key, U'2')) {
        // With 3 deletions, index 2 goes to 3 % 3 = 0. The maximum with 1 avoids a division by
        // zero when there are none.
        dialog.index = (dialog.index + 1) % std::max<std::size_t>(count, 1);
    } else if (is_key(key, KeyCode::Enter) || is_char(key, U'1')) {
        // With no deletions kept, Enter just closes the dialog.
        if (dialog.index < count) {
            const Document entry = state.deletions[dialog.index];
            // The cursor is held within the element list before it serves as the paste position,
            // then moves on by the amount the paste returns.
            state.cursor = std::min(state.cursor, open_document(state).elements.size());
            state.cursor += paste_into_open(state, state.cursor, entry);
        }
        return mode::Normal{};
    }
    return dialog;
}

// R loads the snapshot in place of the open document; N, Esc or F1 close the question without
// loading it. If loading fails, the open document is untouched, because the state is changed only
// after the check.
EditorMode recovery_key(EditorState& state, const KeyEvent& key, mode::Recovery dialog) {
    if (closes(key) || is_letter(key, 'n')) return mode::Normal{};
    if (!is_letter(key, 'r')) return dialog;
    auto loaded = load_editor_document(dialog.snapshot);
    if (!loaded) {
        state.status = loaded.error().message();
        return mode::Normal{};
    }
    // A snapshot may be WP 5.1 where the document is WP 6.0: the document's
    // own file decides the format a save writes.
    state.source_is_wp6 = document_file_is_wp6(state.file_path);
    // Marked as modified before it is handed over, so the recovered text counts as having unsaved
    // changes.
    loaded->document.modified = true;
    replace_open_document(state, std::move(*loaded));
    state.found_recovery_file = dialog.snapshot;
    // The undo steps, cursor and block anchor refer to positions in the elements just replaced, so
    // none of them may carry over.
    clear_history(state.history);
    state.cursor = 0;
    state.block_anchor.reset();
    state.status = kRecoveredStatus;
    return mode::Normal{};
}

EditorMode help_key(EditorState&, const KeyEvent& key, mode::Help help) {
    if (is_key(key, KeyCode::Esc) || is_function(key, 1) || is_function(key, 3)) return mode::Normal{};
    // Stricter than is_letter: with any modifier held, the key leaves the help open.
    if (key.code == KeyCode::Char && key.modifiers == 0 && (key.character == U'D' || key.character == U'd')) {
        return menu_mode(MenuKind::DisplayColors);
    }
    return help;
}

}  // namespace

// Starts each prompt from format 2, so an F2 or F3 choice from an earlier Save As does not linger.
// A name that cannot be converted from UTF-8 falls back to UNTITLED.WP.
EditorMode open_save_as(EditorState& state) {
    state.save_format = 2;
    const auto name = utf8_to_scalars(document_display_name(state.file_path));
    return mode::SaveAs{prefilled_line(name.value_or(U"UNTITLED.WP"))};
}

// The mode arrives by value, so handlers may move out of it freely. A new dialog mode needs its
// own branch: without one it falls to the last, and the first key closes it.
EditorMode handle_dialog_key(EditorState& state, const KeyEvent& key, EditorMode mode) {
    return std::visit(
        [&](auto& m) -> EditorMode {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, mode::SaveAs>) {
                return save_as_key(state, key, std::move(m));
            } else if constexpr (std::is_same_v<M, mode::ExitPrompt>) {
                return exit_key(state, key, m);
            } else if constexpr (std::is_same_v<M, mode::PrintMenu>) {
                return print_key(state, key, m);
            } else if constexpr (std::is_same_v<M, mode::ListFiles>) {
                return list_files_key(state, key, std::move(m));
            } else if constexpr (std::is_same_v<M, mode::Undelete>) {
                return undelete_key(state, key, m);
            } else if constexpr (std::is_same_v<M, mode::Recovery>) {
                return recovery_key(state, key, std::move(m));
            } else if constexpr (std::is_same_v<M, mode::ValuePrompt>) {
                return value_prompt_key(state, key, std::move(m));
            } else if constexpr (std::is_same_v<M, mode::PrintPreview>) {
                return print_preview_key(state, key);
            } else if constexpr (std::is_same_v<M, mode::Help>) {
                return help_key(state, key, m);
            } else if constexpr (std::is_same_v<M, mode::BaseFontList>) {
                return base_font_list_key(state, key, std::move(m));
            } else if constexpr (std::is_same_v<M, mode::FontCatalog>) {
                return font_catalog_key(state, key, std::move(m));
            } else {
                return mode::Normal{};
            }
        },
        mode);
}

}  // namespace vt
