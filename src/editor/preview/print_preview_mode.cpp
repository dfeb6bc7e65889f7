/*
 * Connects the preview mode to the editor through overloads chosen by the mode's type. Keys and
 * wheel turns end in the same key handler, which alone keeps the page in bounds; a paste is
 * dropped, and no key counts as an undo step.
 */
#include "editor/preview/print_preview_mode.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/preview/print_preview_keys.hpp"
#include "editor/preview/print_preview_screen.hpp"

namespace vt {

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::PrintPreview) {
    return print_preview_key(state, key);
}

bool mode_undo_step(const mode::PrintPreview&, const KeyEvent&, const EditorCommand&) { return false; }

void mode_paste(EditorState&, mode::PrintPreview&, std::string_view) {}

EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::PrintPreview preview) {
    // Any mouse event ends a drag in progress, also one that turns no page.
    state.mouse_drag.reset();
    if (event.kind == MouseEventKind::ScrollDown) return print_preview_key(state, KeyEvent::key(KeyCode::PageDown));
    if (event.kind == MouseEventKind::ScrollUp) return print_preview_key(state, KeyEvent::key(KeyCode::PageUp));
    return preview;
}

IoResult<TerminalOutput> mode_screen(EditorState& state, const mode::PrintPreview&) {
    TerminalOutput out;
    out.raw(kFrameStart);
    draw_print_preview_screen(state, out);
    return out;
}

}  // namespace vt
