// An edit of the open document made outside a key's dispatch (text that
// arrives from the terminal, a picture the loader finished) recorded as one
// undo step: the state before is noted when the step begins, the change is
// recorded when it ends, and nothing is recorded when the element list did
// not change or the open document was replaced meanwhile.
#pragma once

#include <cstdint>
#include <optional>

#include "document/history/history.hpp"

namespace vt {

struct EditorState;

// The block anchor and cursor as the history keeps them.
CursorState cursor_state(const EditorState& state);

class UndoStep {
  public:
    explicit UndoStep(EditorState& state);
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;
    void finish();

  private:
    EditorState& state_;
    CursorState before_;
    std::uint64_t generation_;
    std::optional<ElementStore> whole_before_;
};

}  // namespace vt
