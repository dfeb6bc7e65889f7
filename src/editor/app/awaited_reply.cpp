/*
 * Folds the deadlines of the outstanding replies into the latest one, so that an early deadline
 * never cuts short the wait for a later one; unset deadlines are passed over.
 */
#include "editor/app/awaited_reply.hpp"

#include <algorithm>

#include "editor/core/editor_state.hpp"

namespace vt {

ReplyDue awaited_reply_due(const EditorState& state) {
    ReplyDue due;
    const auto await = [&](const std::optional<InputInstant>& deadline) {
        if (deadline) due = due ? std::max(*due, *deadline) : *deadline;
    };
    await(state.osc_paste_deadline);
    await(state.terminal.graphics_probe_deadline);
    if (state.terminal.text_sizing_probe) await(state.terminal.text_sizing_probe->deadline);
    await(state.image_importer.transfers.deadline);
    for (const auto& [id, payload] : state.kitty.pending) await(payload.deadline);
    return due;
}

}  // namespace vt
