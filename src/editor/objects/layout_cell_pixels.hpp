// The cell size in pixels that object blocks are sized with, in the
// layout and on the full screens.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace vt {

struct EditorState;

// The cell size the layout sizes object blocks with: the known cell size,
// 8 x 16 for Braille without one, else none.
std::optional<std::pair<std::uint16_t, std::uint16_t>> layout_cell_pixels(const EditorState& state);

}  // namespace vt
