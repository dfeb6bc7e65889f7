/*
 * Asks up to two questions in one mode. While dialog.interrupted is set, mode_key hands keys to
 * interrupted_key and the popup shows the interrupted save; once that is answered,
 * after_interrupted clears the field, and the same dialog goes on as the snapshot question or the
 * mode ends. Recovering a snapshot swaps the open document and then resets the editor state that
 * was tied to the old one. A failed restore or load puts its error in state.status.
 */
#include "editor/dialogs/recovery_dialog.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "base/utf8.hpp"
#include "document/history/history.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/draw/popup_frame.hpp"
#include "editor/files/load_editor_document.hpp"
#include "editor/files/recovery_offer.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "editor/files/save_document.hpp"
#include "editor/keymap/key_tests.hpp"

namespace vt {

namespace {

// After the interrupted save's question: the snapshot's, when there is one
// and the document is still the one it belongs to.
EditorMode after_interrupted(const EditorState& state, mode::Recovery dialog) {
    // Without a file path there is no document left for the snapshot to belong to, so its question
    // is skipped even when a snapshot was found.
    if (dialog.snapshot.empty() || !state.file_path) return mode::Normal{};
    dialog.interrupted.reset();
    dialog.unopened.clear();
    return dialog;
}

EditorMode interrupted_key(EditorState& state, const KeyEvent& key, const mode::Recovery& dialog) {
    if (closes(key, Closers::EscF1) || is_letter_key(key, U'n', Held::Refused)) {
        keep_interrupted_save(state, dialog);
        // dialog is passed by value, so after_interrupted clears the fields of its own copy and
        // not the caller's.
        return after_interrupted(state, dialog);
    }
    if (!is_letter_key(key, U'r', Held::Refused)) return dialog;
    if (auto restored = restore_interrupted_save(state, *dialog.interrupted); !restored) {
        // A document that could not be opened is not held under its name.
        if (!dialog.unopened.empty()) keep_interrupted_save(state, dialog);
        // Set after keep_interrupted_save, so the restore error is the status that remains. Even
        // then the dialog moves on to the snapshot question, which may still offer a way back to
        // the text.
        state.status = restored.error();
    }
    return after_interrupted(state, dialog);
}

}  // namespace

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Recovery dialog) {
    if (dialog.interrupted) return interrupted_key(state, key, dialog);
    if (closes(key, Closers::EscF1) || is_letter_key(key, U'n', Held::Refused)) return mode::Normal{};
    if (!is_letter_key(key, U'r', Held::Refused)) return dialog;
    // The snapshot is opened before anything is changed, so a failure leaves the open document,
    // its history and the cursor as they were.
    auto loaded = open_snapshot(dialog.snapshot);
    if (!loaded) {
        state.status = loaded.error();
        return mode::Normal{};
    }
    // A snapshot may be WP 5.1 where the document is WP 6.0: the document's
    // own file decides the format a save writes.
    state.source_is_wp6 = document_file_is_wp6(state.file_path);
    // The recovered text has not been written to the document's own file yet, so it must count as
    // unsaved.
    loaded->document.modified = true;
    replace_open_document(state, std::move(*loaded));
    state.found_recovery_file = dialog.snapshot;
    state.left_out_of_save.clear();
    // The undo steps were recorded against the document just replaced and would not fit the
    // recovered one.
    clear_history(state.history);
    // The cursor and the block anchor are positions in the old document and could lie past the end
    // of the new one, so both go back to a known state.
    state.cursor = 0;
    state.block_anchor.reset();
    state.status = kRecoveredStatus;
    return mode::Normal{};
}

bool mode_undo_step(const mode::Recovery&, const KeyEvent&, const EditorCommand&) { return false; }

void mode_paste(EditorState&, mode::Recovery&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::Recovery dialog) {
    state.mouse_drag.reset();
    return dialog;
}

OverText mode_popup(const EditorState& state, const mode::Recovery& dialog, TerminalOutput& out) {
    if (!dialog.interrupted) {
        std::vector<std::string> lines{utf8_lossy(dialog.snapshot.native())};
        if (!dialog.snapshot_taken.empty()) {
            // fmt::runtime puts off the check of the format string until the call, so a
            // placeholder in the text that does not match the argument throws here instead of
            // failing to compile.
            lines.push_back(fmt::format(fmt::runtime(kSnapshotTakenText), dialog.snapshot_taken));
        }
        if (!dialog.document_written.empty()) {
            lines.push_back(fmt::format(fmt::runtime(kOlderSnapshotText), dialog.document_written));
        }
        lines.emplace_back("R Recover   N Open original (snapshot retained)");
        draw_mode_popup_lines(state, out, "Recovery snapshot found", lines);
        return std::nullopt;
    }
    std::vector<std::string> lines{"The last save of this document was interrupted;",
                                   "R restores the version before it from",
                                   utf8_lossy(dialog.interrupted->backup.native())};
    if (!dialog.unopened.empty()) {
        const std::uint32_t columns = state.terminal.term_width;
        // Fewer than 9 columns give a width of 1, since the unsigned subtraction would otherwise
        // give 0 or wrap. 60 columns give 52, and 80 or more give 72.
        const std::uint32_t width = columns < 9 ? 1 : std::min<std::uint32_t>(columns - 8, 72);
        for (std::string& line : wrap_text_at_least_one("The document cannot be opened: " + dialog.unopened, width)) {
            lines.push_back(std::move(line));
        }
    }
    lines.push_back(dialog.unopened.empty() ? "R Restore   N Open as it is (backup retained)"
                                            : "R Restore   N Leave it unopened (backup retained)");
    draw_mode_popup_lines(state, out, "Save interrupted", lines);
    return std::nullopt;
}

}  // namespace vt
