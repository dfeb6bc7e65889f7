// Drawing the tiles of a finished viewport render (the equation editor's
// preview, a font sample) with their top-left cell at an origin: each tile
// transmitted to kitty under a fresh id, or written as its sixel or braille
// payload.
#pragma once

#include <cstdint>

#include "editor/draw/terminal_output.hpp"
#include "editor/workers/raster_worker.hpp"

namespace vt {

struct EditorState;

void draw_viewport_tiles(TerminalOutput& out, EditorState& state, const render_state::Done& done, std::uint32_t column,
                         std::uint32_t row);

}  // namespace vt
