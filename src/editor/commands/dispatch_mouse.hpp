// The one entry for every mouse report: the current mode's place handles it
// (`mode_mouse`) and gives the next mode.
#pragma once

#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

void dispatch_mouse(EditorState& state, const MouseEvent& event);

}  // namespace vt
