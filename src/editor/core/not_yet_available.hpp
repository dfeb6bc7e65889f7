// What a command shows when the mode or operation it opens is not part of
// this build: the status "{feature} is not yet available in this build",
// the editor staying in the Normal mode.
#pragma once

#include <string_view>

#include "editor/core/editor_state.hpp"

namespace vt {

EditorMode not_yet_available(EditorState& state, std::string_view feature);

}  // namespace vt
