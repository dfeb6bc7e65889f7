/*
 * Turns mouse events in the text area into cursor moves, blocks and scrolling. A left press stores
 * its anchor and cell in mouse_drag; later drags and the release mark from that anchor through
 * place_at, and the release clears it. Without a stored press, left drags and releases change
 * nothing.
 */
#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/commands/normal_mode.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/mouse_text_rows.hpp"
#include "editor/edit/cursor_moves.hpp"
#include "editor/layout/hit_tests.hpp"
#include "editor/menus/menu_table.hpp"

namespace vt {

namespace {

// Moves the cursor to the element under the cell and marks the block from
// `anchor` to it.
void place_at(EditorState& state, const MouseEvent& event, std::optional<std::size_t> anchor) {
    const ScreenLayout& layout = refresh_screen_layout(state);
    // The event's cell is relative to the screen, so the scroll offsets are added: row 4 with
    // top_row 10 looks up layout row 14.
    const std::size_t element = element_at_cell(layout, state.top_row + std::uint32_t{event.row},
                                                state.left_column + std::uint32_t{event.column});
    // Without an anchor both ends are the same element, which clears the block instead of marking
    // an empty one.
    const std::size_t from = anchor.value_or(element);
    state.cursor = element;
    if (from != element) {
        state.block_anchor = from;
    } else {
        state.block_anchor.reset();
    }
    state.goal_column = layout.position(state.cursor).col;
    state.home_prefix = false;
    state.deletion_anchor.reset();
}

void press(EditorState& state, const MouseEvent& event) {
    std::optional<std::size_t> anchor;
    if (event.modifiers & kShift) anchor = state.block_anchor ? *state.block_anchor : state.cursor;
    place_at(state, event, anchor);
    // Must follow place_at: a plain press has no anchor of its own and takes the element the
    // cursor has just reached.
    state.mouse_drag = MouseDrag{anchor.value_or(state.cursor), event.column, event.row};
}

}  // namespace

EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::Normal normal) {
    const bool inside = event.row < mouse_text_rows(state) && event.column < state.terminal.term_width;
    if (!inside) {
        // The block keeps the extent it had at the last event inside the text area.
        if (event.kind == MouseEventKind::Up) state.mouse_drag.reset();
        return normal;
    }
    const bool left = event.button == MouseButton::Left;
    switch (event.kind) {
        case MouseEventKind::Down:
            if (left) {
                press(state, event);
            } else if (event.button == MouseButton::Right) {
                // Dropping the drag here keeps later left drag events from extending a block until
                // there is a new left press.
                state.mouse_drag.reset();
                return menu_mode(MenuKind::Clipboard);
            }
            break;
        case MouseEventKind::Drag:
            if (left && state.mouse_drag) place_at(state, event, state.mouse_drag->drag_anchor);
            break;
        case MouseEventKind::Up:
            if (left && state.mouse_drag) {
                const MouseDrag drag = *state.mouse_drag;
                if (event.column != drag.drag_column || event.row != drag.drag_row) {
                    place_at(state, event, drag.drag_anchor);
                }
                state.mouse_drag.reset();
            }
            break;
        case MouseEventKind::ScrollDown: move_cursor_lines(state, kWheelLines); break;
        case MouseEventKind::ScrollUp: move_cursor_lines(state, -kWheelLines); break;
        default: break;
    }
    return normal;
}

}  // namespace vt
