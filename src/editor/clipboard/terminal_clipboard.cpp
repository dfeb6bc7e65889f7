/*
 * Copies and asks for clipboard text by queueing sequences in state.terminal_writes, each passed
 * through tmux_wrap, with nothing sent from here. The marked block runs between block_anchor and
 * cursor in either order. After a query has gone out, clipboard_query_sent has to be called to set
 * the reply's deadline.
 */
#include "editor/clipboard/terminal_clipboard.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "document/model/reveal_labels.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/blocks.hpp"
#include "terminal/objects/osc52.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

std::expected<void, std::string> copy_via_osc52(EditorState& state) {
    const Document& document = open_document(state);
    std::string text;
    if (state.block_anchor && *state.block_anchor != state.cursor) {
        // The range is half open and its end is cut to the document's size: anchor 7 and cursor 3
        // copy elements 3 to 6.
        const std::size_t end = std::min(std::max(*state.block_anchor, state.cursor), document.elements.size());
        for (std::size_t i = std::min(*state.block_anchor, state.cursor); i < end; ++i) {
            text += inline_element_text(document.elements[i], false);
        }
    } else {
        // An anchor equal to the cursor marks nothing and so also ends up here.
        text = elements_plain_text(document.elements);
    }
    auto sequence = osc52_copy_sequence(false, text, kOsc52CopyLimit);
    if (!sequence) return std::unexpected(sequence.error().message());
    state.terminal_writes.push_back({tmux_wrap(*sequence), false});
    state.status = fmt::format("Copied {} UTF-8 characters through OSC 52", utf8_scalar_count(text));
    return {};
}

void copy_command(EditorState& state) {
    if (auto copied = copy_via_osc52(state); !copied) state.status = copied.error();
    // Runs after a refusal too, so a block over the limit still goes to the block buffer.
    if (state.block_anchor && *state.block_anchor != state.cursor) block_to_buffer(state, false, false);
}

void request_clipboard_paste(EditorState& state) {
    if (state.image_importer.transfers.clipboard_mode) {
        // Through the terminal's clipboard protocol, started by the loop.
        state.image_importer.clipboard_read_wanted = true;
        return;
    }
    state.terminal_writes.push_back({tmux_wrap(kOsc52Query), true});
}

void clipboard_query_sent(EditorState& state, InputInstant now) {
    state.osc_paste_deadline = now + kClipboardReplyWait;
    state.status = kWaitingForClipboard;
}

}  // namespace vt
