// The cell size in pixels, derived from the window's size in pixels and the
// grid, and the editor's record of both.
#pragma once

#include <optional>

#include "editor/model/terminal_facts.hpp"
#include "terminal/port/terminal_port.hpp"

namespace vt {

struct EditorState;

// (width / columns, height / rows) when all four are non-zero and the
// window has at least as many pixels as cells each way; none otherwise.
std::optional<CellPixels> derive_cell_size(const WindowPixels& window, const GridSize& grid);

// Sets the cell size and pixel_source from a derived size: derived (1), or
// unknown (2, with 0 x 0) without one.
void take_derived_cell_size(TerminalFacts& facts, std::optional<CellPixels> cell);

// The window size in pixels when the terminal tells both values.
std::optional<WindowPixels> known_window_pixels(const IoResult<WindowPixels>& queried);

}  // namespace vt
