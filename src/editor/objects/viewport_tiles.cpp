/*
 * Draws a finished viewport render tile by tile, each at its own offset from the origin: origin
 * column 10 and tile column 3 give 13. Without tiles nothing is drawn.
 */
#include "editor/objects/viewport_tiles.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/objects/place_graphic.hpp"
#include "terminal/image_transport/kitty_transport.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

void draw_viewport_tiles(TerminalOutput& out, EditorState& state, const render_state::Done& done,
                         std::uint32_t origin_column, std::uint32_t origin_row) {
    if (!done.tiles) return;
    RasterWorker& worker = state.raster_worker;
    const bool kitty = state.terminal.graphics_backend == GraphicsBackend::Kitty;
    for (std::size_t i = 0; i < done.tiles->size(); ++i) {
        const CellImageTile& tile = (*done.tiles)[i];
        const std::uint32_t column = origin_column + tile.column;
        const std::uint32_t row = origin_row + tile.row;
        out.move_to(column, row);
        out.flush();
        if (kitty) {
            // Each call sends the tile under a new id that is kept in no key map, so
            // take_kitty_reply cannot match it to a render.
            const std::uint32_t id = worker.kitty_image_counter++;
            const KittyPlacement placement{id, tile.image.columns, tile.image.rows, std::nullopt};
            out.raw(tmux_wrap(kitty_transmit(state.kitty, tile.image.png, placement, KittyClock::now())));
            state.shown_kitty_ids.insert(id);
        }
        // Payloads go with tiles by index; the list may be absent or shorter, or have empty
        // entries, and such tiles get no payload.
        if (done.payloads && i < done.payloads->size() && (*done.payloads)[i]) {
            place_graphic(out, state, *(*done.payloads)[i], column, row, tile.image.rows);
        }
    }
}

}  // namespace vt
