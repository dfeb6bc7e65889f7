// The pagination of the open document as the status line, the Literal
// screen layout and the dialogs ask for it: kept between calls, brought up
// to date from the change log after edits, made afresh when the document
// was replaced, its initial codes changed or the cache was emptied. Pages
// it has not assigned yet are assigned in slices between frames, or at
// once by whatever asks for them; text not yet measured likewise.
#pragma once

#include "editor/pages/incremental_pagination.hpp"

namespace vt {

struct EditorState;

IncrementalPagination& page_layout(EditorState& state);

// The work left between frames, one slice per call: the codes' state to be
// noted ahead, the pages still to be measured and assigned, then the screen
// layout still to be laid out. True
// when the page of the cursor became known with it (the status line
// changes).
bool assign_pending_pages(EditorState& state);
// Whether such work is left (the loop then does not wait for input).
bool background_work_pending(const EditorState& state);

// Forgets the kept layout (the fonts changed: a cartridge was loaded); the
// next request paginates the whole document.
void empty_page_layout_cache(EditorState& state);

}  // namespace vt
