// An object image's sixel or braille payload written into the frame.
#pragma once

#include <cstdint>

#include "editor/draw/terminal_output.hpp"
#include "editor/workers/graphic_payload.hpp"

namespace vt {

struct EditorState;

// Writes a payload at (column, row) over at most `rows` rows; sixel rows are
// recorded so that the next frame erases them.
void place_graphic(TerminalOutput& out, EditorState& state, const GraphicPayload& payload, std::uint32_t column,
                   std::uint32_t row, std::uint32_t rows);

}  // namespace vt
