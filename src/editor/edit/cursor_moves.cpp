/*
 * Turns cursor moves into element indices by way of the refreshed screen layout. Moves by lines
 * keep the goal column in the editor state, while row-end and sideways moves set it anew from
 * where the cursor lands.
 */
#include "editor/edit/cursor_moves.hpp"

#include <algorithm>

#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/layout/hit_tests.hpp"

namespace vt {

LayoutPosition cursor_position(EditorState& state) { return refresh_screen_layout(state).position(state.cursor); }

void move_cursor_lines(EditorState& state, std::int64_t delta) {
    const ScreenLayout& layout = refresh_screen_layout(state);
    const LayoutPosition at = layout.position(state.cursor);
    std::uint32_t column = at.col;
    // The first vertical move records its column and later ones reuse it, so a short row on the
    // way does not change the column aimed at.
    if (state.goal_column) {
        column = *state.goal_column;
    } else {
        state.goal_column = column;
    }
    // An empty layout counts as one line; otherwise `last` would be -1.
    const std::int64_t last = std::max<std::int64_t>(layout.line_count(), 1) - 1;
    std::int64_t target = std::int64_t{at.row} + delta;
    // Just the edge ahead needs a limit: 5 lines up from row 2 gives -3, which becomes 0.
    target = delta < 0 ? std::max<std::int64_t>(target, 0) : std::min(target, last);
    state.cursor = vertical_move_target(layout, state.cursor, static_cast<std::uint32_t>(target), column, delta >= 0);
}

void move_to_line_end(EditorState& state, bool to_end) {
    const ScreenLayout& layout = refresh_screen_layout(state);
    const LayoutPosition at = layout.position(state.cursor);
    if (const auto on_row = layout.elements_on_row(at.row)) state.cursor = to_end ? on_row->second : on_row->first;
    // The text's last row ends at the end itself: its last character is no
    // line break to stop before.
    if (to_end && layout.position(layout.element_count()).row == at.row) state.cursor = layout.element_count();
    state.goal_column = layout.position(state.cursor).col;
}

void move_cursor_horizontal(EditorState& state, bool right) {
    const std::size_t count = open_document(state).elements.size();
    if (right) {
        state.cursor = std::min(state.cursor + 1, count);
    } else if (state.cursor > 0) {
        // The minimum also brings back a cursor beyond the end: with 10 elements, 12 becomes 10.
        state.cursor = std::min(state.cursor - 1, count);
    }
    state.goal_column = refresh_screen_layout(state).position(state.cursor).col;
}

}  // namespace vt
