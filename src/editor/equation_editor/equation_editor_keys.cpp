/*
 * Handles the keys of the equation editor as a step from one mode value to the next: the editor is
 * taken by value, changed and returned, or replaced by the Normal mode when the edit is stored or
 * cancelled. The source is held as UTF-32, so its cursor counts scalars, and it becomes UTF-8 when
 * it is stored or previewed. `target` decides whether storing replaces an existing equation or
 * inserts a new one at `insert_at`. While the palette is open it takes the keys before the source
 * does.
 */
#include "editor/equation_editor/equation_editor_keys.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/cursor_edits.hpp"
#include "editor/equation_editor/split_geometry.hpp"
#include "editor/keymap/key_tests.hpp"
#include "media/equation/equation_preview.hpp"

namespace vt {

namespace {

// The highest valid index, 16 for the 17 entries.
constexpr std::uint8_t kLastPaletteEntry = kEquationPalette.size() - 1;

bool is_arrow(KeyCode code) {
    return code == KeyCode::Left || code == KeyCode::Right || code == KeyCode::Up || code == KeyCode::Down;
}

EditorMode palette_key(const KeyEvent& key, mode::EquationEditor editor) {
    if (key.code == KeyCode::Enter) {
        // The choice is limited before it is used as an index, so an out-of-range value picks the
        // last entry.
        insert_into_equation_source(editor, kEquationPalette[std::min(editor.palette_choice, kLastPaletteEntry)]);
        editor.palette_open = false;
    } else if (key.code == KeyCode::Esc || is_f(key, 1) || is_f(key, 5)) {
        editor.palette_open = false;
    } else if (key.code == KeyCode::Up) {
        if (editor.palette_choice > 0) --editor.palette_choice;
    } else if (key.code == KeyCode::Down) {
        if (editor.palette_choice < kLastPaletteEntry) ++editor.palette_choice;
    }
    // Keys not handled above are swallowed, so typing does not reach the source behind the open
    // palette.
    return editor;
}

EditorMode cancel(EditorState& state, const mode::EquationEditor& editor) {
    // Goes back to where the cursor stood when the editor opened, limited to the document's
    // present length.
    state.cursor = std::min(editor.insert_at, open_document(state).elements.size());
    state.status = kEquationCanceled;
    return mode::Normal{};
}

EditorMode store(EditorState& state, const mode::EquationEditor& editor) {
    const std::string source = scalars_to_utf8(editor.source);
    if (!editor.target) {
        const std::size_t at = std::min(editor.insert_at, open_document(state).elements.size());
        // The insertion reports the index at which the equation landed. It is carried out of the
        // callback so that the cursor can be put just after it.
        std::size_t inserted = at;
        logged_edit(state, {at, 0, 1},
                    [&](Document& document) { inserted = insert_equation_element(document, at, source); });
        state.cursor = inserted + 1;
    } else {
        const std::size_t index = *editor.target;
        BoxReplaceOutcome outcome = BoxReplaceOutcome::NoElement;
        // The target index was taken when the editor opened. If it lies beyond the document now,
        // the logged range is empty and replace_box_element answers NoElement.
        const bool inside = index < open_document(state).elements.size();
        logged_edit(state, {index, inside ? 1u : 0u, inside ? 1u : 0u},
                    [&](Document& document) { outcome = replace_box_element(document, index, source); });
        // Other outcomes leave the cursor where it was. An unchanged source also counts as stored
        // and moves it.
        if (outcome == BoxReplaceOutcome::Stored) state.cursor = index + 1;
    }
    state.status = kEquationStored;
    return mode::Normal{};
}

void refresh_preview(EditorState& state, const mode::EquationEditor& editor) {
    state.raster_worker.last_error.reset();
    // The transport's error would otherwise stand in the information row for
    // the rest of the run: nothing else clears it.
    state.kitty.last_error.reset();
    reset_raster_pending(state.raster_worker);
    // This preview is built for its diagnostics, which choose the status text; nothing is drawn
    // from it here.
    const EquationPreview preview = equation_from_source(scalars_to_utf8(editor.source));
    state.status = preview.diagnostics.empty() ? kEquationPreviewRefreshed : kEquationPreviewWarnings;
}

}  // namespace

void insert_into_equation_source(mode::EquationEditor& editor, std::u32string_view text) {
    // Callers such as the paste handler do not limit the cursor first, and std::u32string::insert
    // throws on a position beyond the size. Inserting "OVER " at 1 in "ab" leaves the cursor at 6.
    editor.cursor = std::min(editor.cursor, editor.source.size());
    editor.source.insert(editor.cursor, text);
    editor.cursor += text.size();
}

EditorMode handle_equation_editor_key(EditorState& state, const KeyEvent& key, mode::EquationEditor editor) {
    // A key press ends a divider drag, so later pointer movement does not go on resizing the
    // panes.
    state.split_dragging = false;
    if (editor.palette_open) return palette_key(key, std::move(editor));
    editor.cursor = std::min(editor.cursor, editor.source.size());

    // Tested before the plain arrows below, which ignore modifiers. Control must be the sole
    // modifier; with another one added, the key moves the source cursor instead.
    if (key.modifiers == kControl && is_arrow(key.code)) {
        const bool towards_end = key.code == KeyCode::Right || key.code == KeyCode::Down;
        state.split_ratio = split_ratio_at(state.split_ratio, state.split_side_by_side, state.terminal.term_width,
                                           state.terminal.term_height, towards_end);
        return editor;
    }
    if (is_f(key, 11) && key.modifiers == 0) {
        state.split_side_by_side = !state.split_side_by_side;
        return editor;
    }
    if (key.code == KeyCode::Esc || is_f(key, 1)) return cancel(state, editor);
    if (is_f(key, 5)) {
        editor.palette_open = true;
        return editor;
    }
    if (is_f(key, 7)) return store(state, editor);
    if (is_f(key, 9)) {
        refresh_preview(state, editor);
        return editor;
    }

    std::u32string& source = editor.source;
    switch (key.code) {
        case KeyCode::Backspace:
            // The decrement comes first: from cursor 3 the scalar at 2 is erased and the cursor
            // ends at 2.
            if (editor.cursor > 0) source.erase(--editor.cursor, 1);
            break;
        case KeyCode::Delete:
            if (editor.cursor < source.size()) source.erase(editor.cursor, 1);
            break;
        case KeyCode::Left:
            if (editor.cursor > 0) --editor.cursor;
            break;
        case KeyCode::Right:
            if (editor.cursor < source.size()) ++editor.cursor;
            break;
        case KeyCode::Home: editor.cursor = 0; break;
        case KeyCode::End: editor.cursor = source.size(); break;
        case KeyCode::Enter: insert_into_equation_source(editor, U"\n"); break;
        case KeyCode::Char:
            // Control and Alt combinations are commands rather than text, so they insert nothing
            // here.
            if ((key.modifiers & (kControl | kAlt)) == 0) {
                insert_into_equation_source(editor, std::u32string_view(&key.character, 1));
            }
            break;
        default: break;
    }
    return editor;
}

mode::EquationEditor new_equation_editor(const EditorState& state) {
    mode::EquationEditor editor;
    // `target` stays unset, which makes storing insert a new element.
    editor.insert_at = state.cursor;
    return editor;
}

EditorMode edit_equation_at_cursor(EditorState& state) {
    auto found = equation_source_at_cursor(state);
    if (!found) {
        state.status = kNoEquationAtCursor;
        return mode::Normal{};
    }
    mode::EquationEditor editor;
    editor.target = found->first;
    // The stored source need not be valid UTF-8, so it is repaired before being decoded; should
    // decoding still fail, the editor starts with an empty source.
    editor.source = utf8_to_scalars(utf8_lossy(found->second)).value_or(std::u32string{});
    editor.cursor = editor.source.size();
    // An edit of an existing equation uses this place for cancelling alone, since storing goes by
    // `target`.
    editor.insert_at = state.cursor;
    return editor;
}

}  // namespace vt
