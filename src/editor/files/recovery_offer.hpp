// What the editor offers when it opens a document: first a save that was
// writing over the document's own bytes and ended midway (the document may
// be part new, part old; its backup holds the version before), then the
// newest recovery snapshot. Files named like either that are not taken
// (another user's, a hard link, a symbolic link, dated in the future) are
// named on the status line.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "editor/model/editor_mode.hpp"
#include "export/open/loaded_document.hpp"

namespace vt {

struct EditorState;

// The question's text, with the backup's path.
inline constexpr std::string_view kInterruptedSaveText =
    "the last save of this document was interrupted; R restores the version before it from {}";
// A refused file: its path and why; " (and {} more)" when there are more.
inline constexpr std::string_view kSnapshotRefusedText = "Recovery snapshot refused: {}: {}";
inline constexpr std::string_view kRecordRefusedText = "Save record refused: {}: {}";
inline constexpr std::string_view kRestoredText = "Restored {} from {}";
inline constexpr std::string_view kRestoreFailedText = "Restore failed: {}";
inline constexpr std::string_view kOpenedAsItIsText =
    "Opened as it is; the version before the interrupted save is in {}";
inline constexpr std::string_view kNotOpenedText = "Not opened: {}: {}";
// The snapshot's time in its offer; where the document was written after
// it, a second line says so, with the document's time.
inline constexpr std::string_view kSnapshotTakenText = "Taken {}";
inline constexpr std::string_view kOlderSnapshotText = "Older than the document, written {}";
// A record of this user's interrupted save of the document, past: the
// document was written whole since (by anyone). Said once; the record goes.
inline constexpr std::string_view kWrittenSinceText =
    "your save of this document at {} was interrupted, and it was written whole since, at {}: nothing to restore; "
    "the version before that save stays in {}";

// Whether the document has an interrupted save to ask about: then a
// document that cannot be opened is held blank for the question rather
// than refused.
bool has_interrupted_save(const std::filesystem::path& document);

// Sets `recovery_file` for the path and, for what was found, the Recovery
// mode and the status (kept past the start-up probes). A record of a save
// that had not begun or ended whole (the document holds its backup's bytes
// or the new ones) is removed without a word, with the notices its writer
// left for the document's other users; one of a document written whole
// since (kWrittenSinceText) is removed and named, never offered. Another user's interrupted
// save of the document (save_notice.hpp) is named on the status line. The
// snapshot offered carries its time, and the document's where that is
// later. `unopened` is why the document could not be opened (empty when it
// was).
void offer_recovery(EditorState& state, const std::optional<std::filesystem::path>& path, std::string unopened);

// R on the interrupted save: the backup's bytes (taken only as this user's
// own file, and only when they open as a document) are saved over the
// document as any save is, the document as it stands kept in a backup of
// its own, and opened. The error text on failure, with nothing changed in
// the editor.
std::expected<void, std::string> restore_interrupted_save(EditorState& state, const InterruptedSave& save);

// N on the interrupted save: the document stays as it is, or, where it
// could not be opened, the editor goes on with an untitled blank document.
void keep_interrupted_save(EditorState& state, const mode::Recovery& dialog);

// A recovery snapshot, read only as this user's own file.
std::expected<LoadedDocument, std::string> open_snapshot(const std::filesystem::path& snapshot);

}  // namespace vt
