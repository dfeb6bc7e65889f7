#include "editor/dialogs/exit_dialog.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/dialogs/save_as_dialog.hpp"
#include "editor/files/save_document.hpp"
#include "editor/files/save_failure.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/model/line_editing.hpp"

namespace vt {

namespace {

// Save As on the document's name with the extension "wp", in the format
// of the document's origin, leaving once it is saved.
EditorMode save_as_wp(EditorState& state) {
    std::optional<std::filesystem::path> name = state.file_path;
    if (name) name->replace_extension(".wp");
    state.quit_after_save = true;
    return open_save_as(state, name);
}

}  // namespace

EditorMode leave_after_save(EditorState& state) {
    if (!state.left_out_of_save.empty()) return mode::ExitPrompt{state.left_out_of_save};
    state.quit = true;
    return mode::Normal{};
}

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::ExitPrompt dialog) {
    if (closes(key, Closers::EscF1) || is_letter_key(key, U'c', Held::Refused)) return mode::Normal{};
    if (is_letter_key(key, U'n', Held::Refused)) {
        state.quit = true;
        return mode::Normal{};
    }
    if (is_letter_key(key, U'y', Held::Refused)) {
        if (!dialog.left_out.empty()) return save_as_wp(state);
        if (!state.file_path) {
            state.quit_after_save = true;
            return mode::SaveAs{prefilled_line(U"UNTITLED.WP")};
        }
        if (auto saved = save_document(state); saved) {
            // A save whose folder was not synced stays on screen: the user
            // reads why, and a second Exit leaves with nothing to save.
            if (*saved == SaveDurability::Synced) return leave_after_save(state);
        } else {
            report_save_failure(state, state.file_path, saved.error());
        }
        return mode::Normal{};
    }
    return dialog;
}

bool mode_undo_step(const mode::ExitPrompt&, const KeyEvent&, const EditorCommand&) { return false; }

void mode_paste(EditorState&, mode::ExitPrompt&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::ExitPrompt dialog) {
    state.mouse_drag.reset();
    return dialog;
}

OverText mode_popup(const EditorState& state, const mode::ExitPrompt& dialog, TerminalOutput& out) {
    std::vector<std::string> lines;
    if (!dialog.left_out.empty()) lines.push_back(dialog.left_out);
    lines.emplace_back(dialog.left_out.empty() ? kExitQuestion : kLeftOutQuestion);
    draw_mode_popup_lines(state, out, "Exit", lines);
    return std::nullopt;
}

}  // namespace vt
