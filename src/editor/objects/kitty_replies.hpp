// The terminal's answers to kitty images in the editor. A refused reference
// forgets the id everywhere so the image is sent again directly; a refused
// image that the editor still maps is forgotten so it is sent afresh once,
// and a second refusal of the same render ends it as Failed (of the same
// glyph image, stops it being sent), so that a terminal that cannot show it
// is not asked again on every frame.
#pragma once

#include "editor/core/editor_state.hpp"
#include "terminal/capabilities/kitty_reply.hpp"

namespace vt {

// True when the screen must be drawn again.
bool take_kitty_reply(EditorState& state, const KittyReply& reply);

}  // namespace vt
