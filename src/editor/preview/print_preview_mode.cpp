#include "editor/preview/print_preview_mode.hpp"

#include "editor/preview/print_preview_keys.hpp"
#include "editor/preview/print_preview_screen.hpp"

namespace vt {

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::PrintPreview) {
    return print_preview_key(state, key);
}

bool mode_undo_step(const mode::PrintPreview&, const KeyEvent&, const EditorCommand&) { return false; }

void mode_paste(EditorState&, mode::PrintPreview&, std::string_view) {}

IoResult<TerminalOutput> mode_screen(EditorState& state, const mode::PrintPreview&) {
    TerminalOutput out;
    out.raw(kFrameStart);
    draw_print_preview_screen(state, out);
    return out;
}

}  // namespace vt
