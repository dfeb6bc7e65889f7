/*
 * Turns mouse events in the equation editor into divider moves and source cursor moves. A press
 * decides which it is and records a drag in the editor state, where the following drag and release
 * events find it. The panes are worked out from the current split ratio and terminal size on each
 * press, so hits follow the latest layout.
 */
#include "editor/equation_editor/equation_mouse.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/equation_editor/source_layout.hpp"
#include "editor/equation_editor/split_geometry.hpp"

namespace vt {

namespace {

// Right and bottom edges are exclusive: column 10 with width 5 covers 10 to 14, and a rectangle
// without width holds nothing. The sums are made in 32 bits so that they cannot wrap at 65535.
bool inside(const CellRect& rect, std::uint16_t column, std::uint16_t row) {
    return column >= rect.column && std::uint32_t{column} < std::uint32_t{rect.column} + rect.width &&
           row >= rect.row && std::uint32_t{row} < std::uint32_t{rect.row} + rect.height;
}

void follow_pointer(EditorState& state, const MouseEvent& event) {
    const auto ratio = split_ratio_for_pointer(state.split_side_by_side, state.terminal.term_width,
                                               state.terminal.term_height, event.column, event.row);
    // Without a ratio for this pointer position the divider stays where it was.
    if (ratio) state.split_ratio = *ratio;
}

}  // namespace

void equation_editor_mouse(EditorState& state, mode::EquationEditor& editor, const MouseEvent& event) {
    if (editor.palette_open) return;
    const bool left = event.button == MouseButton::Left;
    switch (event.kind) {
        case MouseEventKind::Down: {
            if (!left) return;
            const SplitGeometry geometry = split_pane_geometry(state.split_ratio, state.split_side_by_side,
                                                               state.terminal.term_width, state.terminal.term_height);
            if (inside(geometry.divider, event.column, event.row)) {
                state.split_dragging = true;
                return;
            }
            // Ends a drag whose release never arrived, so this press cannot go on moving the
            // divider.
            state.split_dragging = false;
            if (inside(geometry.second, event.column, event.row)) {
                if (auto at = source_position_at_cell(editor.source, editor.cursor, geometry.second, event.column,
                                                      event.row)) {
                    editor.cursor = *at;
                }
            }
            return;
        }
        case MouseEventKind::Drag:
            if (left && state.split_dragging) follow_pointer(state, event);
            return;
        case MouseEventKind::Up:
            // The release carries a position of its own, so it is applied before the drag ends.
            // The flag is cleared for whichever button was released.
            if (left && state.split_dragging) follow_pointer(state, event);
            state.split_dragging = false;
            return;
        default: return;
    }
}

}  // namespace vt
