// Recovery snapshots of the open document, and the copy of the document that
// snapshots and exports work on.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "document/model/document.hpp"

namespace vt {

struct EditorState;

// A copy of the open document as a whole.
Document document_snapshot(const EditorState& state);

inline constexpr std::string_view kSnapshotWrittenWithoutWorker = "; snapshot written without it";

// Starts writing the snapshot to `recovery_file` on the snapshot thread when
// the document is modified (or a subdocument is open). The copy is taken
// now: edits that follow are not in it. Nothing new starts while an earlier
// snapshot is still being written, nor when this very state was written
// already. When the thread cannot be started the snapshot is written at
// once on the calling thread, and the status says "Cannot start recovery
// snapshot worker: {error}" and how the snapshot went; the next snapshot
// tries the thread again.
void start_recovery_snapshot(EditorState& state);

// Takes the outcome of a snapshot written on the thread: a failure sets
// "Recovery snapshot failed: {}", a snapshot that left something out
// "Recovery snapshot incomplete: {}" (what it lacks), each added to a failed
// save's status instead where one is shown (save_failure.hpp), and either
// gives true.
bool poll_recovery_snapshot(EditorState& state);

// Waits for a snapshot being written and takes its outcome, as
// poll_recovery_snapshot.
void wait_for_recovery_snapshot(EditorState& state);

// Waits for a snapshot being written, leaving its outcome for the loop's
// next poll_recovery_snapshot.
void wait_until_recovery_snapshot_written();

// Writes the snapshot now, before the editor ends, under the same condition:
// a snapshot of this very document already being written is waited for,
// one already written is not written again, and any other gives way to
// this one (it stops where it stands and never writes after it). A failure
// is reported as poll_recovery_snapshot reports it.
void write_recovery_snapshot(EditorState& state);

// Whether the snapshot of the document as it stands now is on disk (a
// snapshot of this very state was written, and its file is there).
bool recovery_snapshot_written(const EditorState& state);

// Whether the file at the path starts with a WP 6.x header; false when it is
// missing, unreadable or anything else. A recovered snapshot takes its save
// format from this, not from the snapshot's own header.
bool document_file_is_wp6(const std::optional<std::filesystem::path>& path);

// Keeps a snapshot of this document being written from writing (before
// its file is removed after a save).
void stop_recovery_writes(EditorState& state);

}  // namespace vt
