// The screen layout of the open document as the editor's settings ask for
// it, kept between calls: unchanged inputs give the kept layout, an edit
// noted in the change log lays out only what it touched, anything else lays
// the document out afresh.
#pragma once

#include "editor/core/editor_state.hpp"
#include "editor/layout/screen_layout.hpp"

namespace vt {

const ScreenLayout& refresh_screen_layout(EditorState& state);

}  // namespace vt
