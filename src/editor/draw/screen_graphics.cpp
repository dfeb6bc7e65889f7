/*
 * Removes what the last frame left in the way of images, working from the two lists kept in the
 * editor state.
 */
#include "editor/draw/screen_graphics.hpp"


#include <algorithm>

#include "editor/core/editor_state.hpp"
#include "terminal/image_transport/kitty_commands.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

// Compares the mapped values, since the ids are not the keys of these maps.
bool kitty_id_cached(const EditorState& state, std::uint32_t id) {
    const auto holds = [id](const auto& map) {
        return std::any_of(map.begin(), map.end(), [id](const auto& entry) { return entry.second == id; });
    };
    return holds(state.raster_worker.object_kitty_ids) || holds(state.glyphs.glyph_kitty_ids);
}

void clear_graphics(EditorState& state, TerminalOutput& out) {
    // The exchange empties the state's list while the local copy drives the loop.
    const std::set<std::uint32_t> shown = std::exchange(state.shown_kitty_ids, {});
    for (std::uint32_t id : shown) out.raw(tmux_wrap(kitty_delete_command(id, kitty_id_cached(state, id))));
    const auto rows = std::exchange(state.image_rows, {});
    for (const auto& [first, end] : rows) {
        // The end row is exclusive, and is clipped because the recorded rows may lie beyond the
        // terminal's present height.
        const std::uint32_t stop = std::min<std::uint32_t>(end, state.terminal.term_height);
        for (std::uint32_t row = first; row < stop; ++row) {
            out.move_to(0, row);
            out.erase_line();
        }
    }
    out.flush();
}

}  // namespace vt
