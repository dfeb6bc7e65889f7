// The page layout of the open document as the status line, the Literal
// screen layout and the dialogs ask for it: kept between calls, brought up
// to date from the change log after edits, made afresh when the document
// was replaced, its initial codes changed or the cache was emptied.
#pragma once

#include <memory>

#include "editor/core/editor_state.hpp"
#include "editor/pages/page_layout.hpp"

namespace vt {

std::shared_ptr<const PageLayout> page_layout(EditorState& state);

// Forgets the kept layout (the fonts changed: a cartridge was loaded); the
// next request paginates the whole document.
void empty_page_layout_cache(EditorState& state);

}  // namespace vt
