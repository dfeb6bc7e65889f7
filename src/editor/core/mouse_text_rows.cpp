/*
 * Subtracts the reserved bottom rows from the terminal height, so 24 gives 23, or 19 with Reveal
 * Codes.
 */
#include "editor/core/mouse_text_rows.hpp"

#include "editor/core/editor_state.hpp"

namespace vt {

std::uint32_t mouse_text_rows(const EditorState& state) {
    const std::uint32_t height = state.terminal.term_height;
    const std::uint32_t reserved = state.reveal_codes && height > 7 ? 5 : 1;
    // Height 0 or 1 gives 0 instead of wrapping below zero.
    return height > reserved ? height - reserved : 0;
}

}  // namespace vt
