// The screen layout of the open document as the editor's settings ask for
// it, kept between calls: unchanged inputs give the kept layout, an edit
// noted in the change log lays out only what it touched, anything else lays
// the document out afresh. It is laid out as far as the cursor and a few
// screens past the view; the rest in batches between frames.
#pragma once

#include "editor/layout/screen_layout.hpp"

namespace vt {

struct EditorState;

const ScreenLayout& refresh_screen_layout(EditorState& state);

// Lays out one more batch of what is not laid out yet; false when nothing
// was left (or the layout is no longer current: the next frame makes it).
bool lay_out_pending(EditorState& state);

// Notes the codes' state one slice further on (so that a jump far ahead
// works out the state at its place from a note near it); false when
// nothing was left (or the layout is not current).
bool note_codes_ahead(EditorState& state);

// What the tests compare, as whole lists: the kept layout brought up to date
// and laid out to the document's end at once (what the slices would lay
// out), the chunks whose cells were dropped laid out again; and the open
// document laid out afresh in one pass with the same settings, nothing kept
// used (but the page layout in Literal mode).
FlatLayout whole_screen_layout(EditorState& state);
FlatLayout fresh_screen_layout(EditorState& state);

}  // namespace vt
