/*
 * Edits a filename and saves the document under it, or writes a copy when dialog.copy is set.
 * mode_key has two states: in the first, keys edit the name, pick the format or commit; with
 * asking_replace set, just the answer to the question counts. commit_save_as serves both, as Enter
 * may lead to the question and Y comes back to the same function to finish the save. Failures keep
 * the dialog open, and mode_popup repeats their status inside the box. state.save_format holds 0
 * for WP 5.1, 1 for WP 6.0 and 2 for the format of the document's origin.
 */
#include "editor/dialogs/save_as_dialog.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/cell_width.hpp"
#include "base/regular_file.hpp"
#include "base/text_display.hpp"
#include "base/utf8.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/dialogs/exit_dialog.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/draw/popup_frame.hpp"
#include "editor/files/file_listing.hpp"
#include "editor/files/save_copy.hpp"
#include "editor/files/save_document.hpp"
#include "editor/files/save_failure.hpp"
#include "editor/keymap/key_command.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/model/line_editing.hpp"
#include "export/open/markdown_path.hpp"

namespace vt {

namespace {

constexpr std::string_view kEmptyNameStatus = "Filename cannot be empty";

// Works out where the popup lies, so that the name field can be drawn over its first line. Widths
// are taken from the display_safe text; the result must agree with the frame draw_popup draws, or
// the field and the cursor land in the wrong cells.
PopupBox box_for(const EditorState& state, std::string_view title, std::span<const std::string> lines) {
    std::size_t content = text_cell_width(display_safe(title));
    for (const std::string& line : lines) content = std::max(content, text_cell_width(display_safe(line)));
    return popup_box(state.terminal.term_width, state.terminal.term_height, content, lines.size());
}

std::filesystem::path typed_path(const mode::SaveAs& dialog) {
    return std::filesystem::path(scalars_to_utf8(dialog.name.text));
}

EditorMode commit_save_as(EditorState& state, mode::SaveAs dialog) {
    // A name of nothing but white space counts as empty, but a name that passes is used as typed,
    // with its outer spaces.
    if (trim_white_space(std::u32string_view(dialog.name.text)).empty()) {
        state.status = kEmptyNameStatus;
        return dialog;
    }
    const std::filesystem::path path = typed_path(dialog);
    // Copies branch off before the replace check and before state.file_path is touched, so this
    // path never raises the question and leaves the document's name alone.
    if (dialog.copy) {
        if (auto copied = save_copy(state, path); !copied) {
            state.status = fmt::format("{}{}", kSaveCopyFailedPrefix, copied.error());
            dialog.name.replace_on_typing = true;
            return dialog;
        }
        return mode::Normal{};
    }
    std::optional<Bytes> replacing;
    if (dialog.asking_replace) {
        // What is there now is what the user agreed to replace; a file
        // gone meanwhile is simply written anew.
        dialog.asking_replace = false;
        // The bytes read here go to save_document as the content agreed to be replaced. If the
        // read fails, replacing stays empty and the save goes ahead without them.
        if (auto bytes = read_regular_file(path)) replacing = std::move(*bytes);
    } else if (save_would_replace(state, path)) {
        dialog.asking_replace = true;
        return dialog;
    }
    const auto previous = state.file_path;
    // save_document is given no path, so the new name has to be in state before the call. The old
    // one is kept in previous for the failure branch.
    state.file_path = path;
    const auto saved = save_document(state, replacing);
    if (!saved) {
        // The report comes before the old path is put back, because it is given state.file_path
        // and must name the file that failed. asking_replace is already false here, so another
        // Enter runs the replace check afresh.
        report_save_failure(state, state.file_path, saved.error());
        state.file_path = previous;
        dialog.name.replace_on_typing = true;
        return dialog;
    }
    // Leaving after the save needs SaveDurability::Synced; with another result the save counts but
    // the editor stays open. The request to quit is dropped either way, so that a later save does
    // not close the editor by surprise.
    const bool leave = state.quit_after_save && *saved == SaveDurability::Synced;
    state.quit_after_save = false;
    return leave ? leave_after_save(state) : mode::Normal{};
}

}  // namespace

EditorMode open_save_as(EditorState& state) { return open_save_as(state, state.file_path); }

EditorMode open_save_as(EditorState& state, const std::optional<std::filesystem::path>& name) {
    // A format picked in an earlier use of the dialog must not carry over, so each opening starts
    // from the document's origin again.
    state.save_format = 2;
    const auto shown = utf8_to_scalars(document_display_name(name));
    // The fallback name is used when the display name cannot be turned into scalars.
    return mode::SaveAs{prefilled_line(shown.value_or(U"UNTITLED.WP"))};
}

EditorMode open_save_copy(EditorState& state) {
    EditorMode mode = open_save_as(state);
    // std::get would throw for another mode, but open_save_as returns a SaveAs on its only path.
    std::get<mode::SaveAs>(mode).copy = true;
    return mode;
}

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::SaveAs dialog) {
    if (dialog.asking_replace) {
        if (is_letter_key(key, U'y', Held::Refused)) return commit_save_as(state, std::move(dialog));
        // Saying no goes back to the name rather than closing the dialog, and the next typed
        // character replaces the whole name.
        if (closes(key, Closers::EscF1) || is_letter_key(key, U'n', Held::Refused)) {
            dialog.asking_replace = false;
            dialog.name.replace_on_typing = true;
        }
        return dialog;
    }
    // Tested before apply_line_key, so that the save keys commit the name instead of being taken
    // as line editing.
    if (key.code == KeyCode::Enter || key_command(key).id == CommandId::Save) {
        return commit_save_as(state, std::move(dialog));
    }
    if (is_f(key, 2) || is_f(key, 3)) {
        // The popup shows a failure for as long as it is in state.status, so choosing a format
        // also takes the old error away.
        state.status.clear();
        state.save_format = is_f(key, 2) ? 0 : 1;
        return dialog;
    }
    if (closes(key, Closers::EscF1)) {
        // Cancelling also drops a pending quit; left set, it would make a later successful save
        // leave the editor.
        state.quit_after_save = false;
        state.save_format = 2;
        return mode::Normal{};
    }
    (void)apply_line_key(dialog.name, key);
    return dialog;
}

bool mode_undo_step(const mode::SaveAs&, const KeyEvent&, const EditorCommand&) { return false; }

void mode_paste(EditorState&, mode::SaveAs& dialog, std::string_view text) {
    insert_line_text(dialog.name, pasted_scalars(text));
}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::SaveAs dialog) {
    state.mouse_drag.reset();
    return dialog;
}

OverText mode_popup(const EditorState& state, const mode::SaveAs& dialog, TerminalOutput& out) {
    const std::string name = scalars_to_utf8(dialog.name.text);
    if (dialog.asking_replace) {
        const std::vector<std::string> lines{fmt::format(fmt::runtime(kReplaceQuestion),
                                                         utf8_lossy(typed_path(dialog).filename().native()))};
        draw_mode_popup_lines(state, out, "Save As", lines);
        return std::nullopt;
    }
    // With save_format 2 the origin decides, so a WP 6.0 document shows "WP 6.0" until F2 sets 0;
    // F3 sets 1 and shows "WP 6.0" whatever the origin.
    const bool wp6 = state.save_format == 2 ? state.source_is_wp6 : state.save_format == 1;
    std::vector<std::string> lines{
        fmt::format("> {}", name),
        fmt::format("Format: {}    F2 WP 5.1 / F3 WP 6.0", wp6 ? "WP 6.0" : "WP 5.1"),
        "WP 5.1: palette images | WP 6.0: 24-bit color",
        dialog.copy ? "Enter / F10 / Ctrl-S Save copy   F1 Cancel" : "Enter / F10 / Ctrl-S Save   F1 Cancel",
        "Type replaces selected name; arrows edit it",
    };
    if (dialog.copy) lines.emplace_back("A copy never replaces a file; this document keeps its name");
    if (is_markdown_path(std::filesystem::path(name))) {
        lines.emplace_back(".md filename selects lossy Markdown, not WP binary");
    }
    // Just the failures this dialog can cause are repeated in the box; other status texts are left
    // out.
    if (state.status.starts_with(kSaveFailedPrefix) || state.status.starts_with(kSaveCopyFailedPrefix) ||
        state.status == kEmptyNameStatus) {
        const std::uint32_t columns = state.terminal.term_width;
        const std::uint32_t wrap =
            columns < 9 ? 1 : std::max<std::uint32_t>(1, std::min<std::uint32_t>(columns - 8, 72));
        for (std::string& line : wrap_text_at_least_one(state.status, wrap)) lines.push_back(std::move(line));
    }
    const std::string_view title = dialog.copy ? "Save Copy" : "Save As";
    (void)draw_popup(out, state.theme, state.terminal.term_width, state.terminal.term_height, title, lines);
    const PopupBox box = box_for(state, title, lines);
    // The field takes box.width - 6 cells, so a box 6 wide or less has no room for it, and the
    // popup then gives no cursor position. A box 46 wide gives a field of 40.
    if (box.height < 3 || box.width <= 6) return PopupCursor{};
    const std::uint32_t field = box.width - 6;
    const FieldView view = input_field_view(dialog.name, field);
    // The name was already drawn as part of the first line. It is erased and drawn again from
    // input_field_view, which gives the part that fits and the cursor's place in it. Colours are
    // set after the erase, so the selection marks the name and not the rest of the field.
    out.move_to(box.left + 4, box.top + 1);
    out.erase_chars(field);
    if (dialog.name.replace_on_typing) {
        out.foreground(theme_color(state.theme, "selection_text"));
        out.background(theme_color(state.theme, "selection_background"));
    }
    out.raw(view.text);
    return PopupCursor{std::pair{box.left + 4 + view.cursor, box.top + 1}};
}

}  // namespace vt
