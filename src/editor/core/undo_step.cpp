/*
 * Brackets one edit: the constructor notes the cursor state, the document generation and either a
 * full copy of the elements or the start of a tracked change, and finish hands the result to the
 * history. The caller has to call finish, since no destructor does it.
 */
#include "editor/core/undo_step.hpp"

#include "editor/core/document_edits.hpp"

namespace vt {

CursorState cursor_state(const EditorState& state) {
    CursorState out;
    if (state.block_anchor) out.anchor = static_cast<std::uint32_t>(*state.block_anchor);
    out.cursor = static_cast<std::uint32_t>(state.cursor);
    return out;
}

UndoStep::UndoStep(EditorState& state)
    : state_(state), before_(cursor_state(state)), generation_(state.document_generation) {
    Document& document = open_document(state_);
    if (state_.whole_document_paths) {
        whole_before_ = document.elements;
    } else {
        begin_change(document);
    }
}

void UndoStep::finish() {
    Document& after = open_document(state_);
    // Another generation means the open document was replaced, so the noted state no longer
    // belongs to it.
    const bool same_document = generation_ == state_.document_generation;
    const bool changed = same_document && after.modified;
    if (changed && whole_before_) {
        record_change(state_.history, *whole_before_, after.elements, before_, cursor_state(state_));
    } else if (changed) {
        record_document_change(state_.history, after, before_, cursor_state(state_));
    } else if (!whole_before_ && same_document) {
        // Nothing is recorded, so the tracking begun in the constructor is taken and dropped.
        after.elements.take_tracked();
    }
}

}  // namespace vt
