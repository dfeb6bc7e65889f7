/*
 * Composes the status line for failed saves and for recovery snapshots. The status text itself is
 * the only record that a save failure is still shown: report_save_failure begins it with
 * kSaveFailedPrefix, and report_snapshot_news looks for that prefix to choose between replacing
 * the line and adding to it.
 */
#include "editor/files/save_failure.hpp"

#include <fmt/format.h>

#include <string>

#include "base/text_display.hpp"
#include "document/files/save_with_backup.hpp"
#include "editor/core/editor_state.hpp"

namespace vt {

void report_save_failure(EditorState& state, const std::optional<std::filesystem::path>& path,
                         std::string_view error) {
    if (!path) {
        state.status = fmt::format("{}{}", kSaveFailedPrefix, error);
        return;
    }
    const std::string named = display_safe(path->native());
    // The colon and space belong to the match: without them, the path /a/b would count as named by
    // an error about /a/b.wp.
    if (error.starts_with(named + ": ") || tells_what_became_of_the_document(error)) {
        state.status = fmt::format("{}{}", kSaveFailedPrefix, error);
    } else {
        state.status = fmt::format("{}{}: {}", kSaveFailedPrefix, named, error);
    }
}

namespace {

// A snapshot's news alone, or after a failed save's status (in place of
// what an earlier snapshot added there).
void report_snapshot_news(EditorState& state, std::string_view alone, std::string_view after_save,
                          std::string_view text) {
    if (!state.status.starts_with(kSaveFailedPrefix)) {
        state.status = fmt::format("{}{}", alone, text);
        return;
    }
    // The save's own failure stays in front.
    for (std::string_view added : {kSnapshotFailedAfterSave, kSnapshotIncompleteAfterSave}) {
        // Both kinds are looked for, and the cut runs to the end: "Save failed: X; recovery
        // snapshot failed: A" shrinks to "Save failed: X" before the new text goes on.
        const std::size_t at = state.status.rfind(added);
        if (at != std::string::npos) state.status.resize(at);
    }
    state.status += fmt::format("{}{}", after_save, text);
}

}  // namespace

void report_snapshot_failure(EditorState& state, std::string_view error) {
    report_snapshot_news(state, kSnapshotFailedPrefix, kSnapshotFailedAfterSave, error);
}

void report_snapshot_incomplete(EditorState& state, std::string_view lacking) {
    report_snapshot_news(state, kSnapshotIncompletePrefix, kSnapshotIncompleteAfterSave, lacking);
}

}  // namespace vt
