// When the reply the editor awaits from the terminal is due: the input
// parser lets a control string wait for its end until then, since a reply
// (a long clipboard text above all) may come in many reads far apart.
#pragma once

#include "terminal/input/input_parser.hpp"

namespace vt {

struct EditorState;

// The latest deadline among the replies awaited: the OSC 52 paste query,
// the graphics and OSC 66 probes, a clipboard or drop transfer, and kitty
// images awaiting the terminal's word. None when none is awaited.
ReplyDue awaited_reply_due(const EditorState& state);

}  // namespace vt
