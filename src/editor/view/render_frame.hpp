// One complete frame of the editor screen, drawn from the state: every row
// erased and drawn again, a cursor move before each cell, colours written
// only when they change, attributes as differences. The text screen holds
// the document's rows, the status row, and with Reveal Codes the pane above
// it.
//
// Building the frame writes nothing to the terminal; it settles the scroll position and the
// records of images on screen in the state and gives the bytes.
#pragma once

#include "editor/draw/terminal_output.hpp"

namespace vt {

struct EditorState;

// A refused sized-text sequence ends the frame with its error, as a failed
// write would.
IoResult<TerminalOutput> render_frame(EditorState& state);

// The rows below the text: 5 with Reveal Codes on a terminal of 8 rows or
// more, else the status row alone.
std::uint32_t pane_rows(const EditorState& state);
// The rows the document gets.
std::uint32_t text_rows(const EditorState& state);

}  // namespace vt
