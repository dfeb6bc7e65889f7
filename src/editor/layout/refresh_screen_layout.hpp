// The screen layout of the open document as the editor's settings ask for
// it, kept between calls: unchanged inputs give the kept layout, an edit
// noted in the change log lays out only what it touched, anything else lays
// the document out afresh.
#pragma once

#include "editor/core/editor_state.hpp"
#include "editor/layout/screen_layout.hpp"

namespace vt {

// The cell size the layout sizes object blocks with: the known cell size,
// 8 x 16 for Braille without one, else none.
std::optional<std::pair<std::uint16_t, std::uint16_t>> layout_cell_pixels(const EditorState& state);

const ScreenLayout& refresh_screen_layout(EditorState& state);

}  // namespace vt
