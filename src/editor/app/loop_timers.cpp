/*
 * Gathers the deadlines now set in the state and gives the earliest, reading the state without
 * changing it. An instant already past is returned as it is.
 */
#include "editor/app/loop_timers.hpp"

#include <algorithm>

#include "editor/core/document_edits.hpp"

namespace vt {

std::optional<InputInstant> next_loop_timer(const EditorState& state) {
    std::optional<InputInstant> first;
    const auto at = [&](const std::optional<InputInstant>& instant) {
        // An unset deadline leaves the minimum found so far alone.
        if (instant) first = first ? std::min(*first, *instant) : *instant;
    };
    at(state.osc_paste_deadline);
    at(state.terminal.graphics_probe_deadline);
    if (state.terminal.text_sizing_probe) at(state.terminal.text_sizing_probe->deadline);
    if (state.terminal.keyboard_probe) at(state.terminal.keyboard_probe->deadline);
    at(state.image_importer.transfers.deadline);
    if (state.terminal.graphics_backend == GraphicsBackend::Kitty) {
        for (const auto& [id, payload] : state.kitty.pending) at(payload.deadline);
    }
    // The snapshot writes nothing for a document without unsaved changes.
    if (open_document(state).modified || state.subdocument_edit) at(state.last_snapshot_at + kSnapshotInterval);
    return first;
}

}  // namespace vt
