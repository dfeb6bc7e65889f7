/*
 * Turns a key press in the preview into a change of page number or of mode. Paging only moves the
 * current page in the preview state and draws nothing; the drawing code builds its render request
 * from that number later. The returned mode is the one to switch to, so a key that does nothing
 * still returns the preview mode.
 */
#include "editor/preview/print_preview_keys.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/files/recovery_snapshot.hpp"

namespace vt {

EditorMode print_preview_key(EditorState& state, const KeyEvent& key) {
    PrintPreviewState& preview = state.print_preview;
    switch (key.code) {
        case KeyCode::Left:
        case KeyCode::Up:
        case KeyCode::PageUp:
            if (preview.current_page > 1) --preview.current_page;
            break;
        case KeyCode::Char:
            if (key.character != U' ') break;
            [[fallthrough]];
        case KeyCode::Right:
        case KeyCode::Down:
        case KeyCode::PageDown:
            // While the count is 0 the test 1 < 0 fails and the page stays 1.
            if (preview.current_page < preview.page_count) ++preview.current_page;
            break;
        case KeyCode::Home: preview.current_page = 1; break;
        case KeyCode::End:
            // Without this test an unknown count would set page 0, below the first page.
            if (preview.page_count > 0) preview.current_page = preview.page_count;
            break;
        case KeyCode::Esc: leave_print_preview(preview); return mode::Normal{};
        case KeyCode::F:
            if (key.modifiers != 0) break;
            if (key.function_key == 5) return open_print_preview(state);
            if (key.function_key == 1 || key.function_key == 7) {
                leave_print_preview(preview);
                return mode::Normal{};
            }
            break;
        default: break;
    }
    return mode::PrintPreview{};
}

EditorMode open_print_preview(EditorState& state) {
    start_print_preview(state.print_preview, document_snapshot(state));
    return mode::PrintPreview{};
}

}  // namespace vt
