// The error a watched signal ends the run with: a hang-up is the terminal
// going away ("terminal disconnected"), any other "terminated by signal
// SIGTERM" and the like.
#pragma once

#include "editor/model/editor_error.hpp"

namespace vt {

EditorError signal_error(int number);

}  // namespace vt
