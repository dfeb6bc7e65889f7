// The terminal's answers to kitty images in the editor. A refused reference
// forgets the id everywhere so the image is sent again directly. A refused
// image that the editor still maps is one the terminal no longer holds (it
// may drop images that are not on the screen): it is forgotten, and the
// next frame sends it again, once per key, asking for the answer. Only an
// image refused in the answer to that transmission ends as Failed (a glyph
// image is then no longer sent), so that a terminal that cannot show it is
// not asked again on every frame.
#pragma once

#include "terminal/capabilities/kitty_reply.hpp"

namespace vt {

struct EditorState;

// True when the screen must be drawn again.
bool take_kitty_reply(EditorState& state, const KittyReply& reply);

}  // namespace vt
