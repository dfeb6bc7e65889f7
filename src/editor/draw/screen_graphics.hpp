// Images left on the screen by the last frame: kitty placements deleted
// (keeping the image data of cached images for reuse), rows that held images
// written as escape bytes erased.
#pragma once

#include "editor/draw/terminal_output.hpp"

namespace vt {

struct EditorState;

// Whether the terminal keeps the image data of this id for a cache.
bool kitty_id_cached(const EditorState& state, std::uint32_t id);

// Deletes every placed kitty image (through the tmux passthrough) and erases
// the rows of escape-byte images; both lists end empty. Flushes.
void clear_graphics(EditorState& state, TerminalOutput& out);

}  // namespace vt
