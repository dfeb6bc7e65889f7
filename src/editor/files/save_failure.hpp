// How a failed save reaches the status line, and what a recovery snapshot
// that fails after it may do there. A failed save names its file: "Save
// failed: {path}: {error}", or the error alone after the prefix when it
// already begins with the path (the refusals of a file that cannot be
// replaced name it themselves), when it begins by telling what became of
// the document ("document unchanged: {path}: ...", so that this shows first
// however long the path) or when there is no path. A snapshot that
// fails while that status is still shown adds "; recovery snapshot failed:
// {error}" to it (in place of what an earlier snapshot added), and one
// written incomplete "; recovery snapshot incomplete: {what}", so that the
// user still learns first that the document was not saved, and where.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vt {

struct EditorState;

inline constexpr std::string_view kSaveFailedPrefix = "Save failed: ";
inline constexpr std::string_view kSnapshotFailedPrefix = "Recovery snapshot failed: ";
// Where the document's snapshots have no place, after the prefix.
inline constexpr std::string_view kSnapshotsOffText = "snapshots are off here: ";
inline constexpr std::string_view kSnapshotFailedAfterSave = "; recovery snapshot failed: ";
inline constexpr std::string_view kSnapshotIncompletePrefix = "Recovery snapshot incomplete: ";
inline constexpr std::string_view kSnapshotIncompleteAfterSave = "; recovery snapshot incomplete: ";

// Sets the status for a save of `path` that failed with `error`.
void report_save_failure(EditorState& state, const std::optional<std::filesystem::path>& path,
                         std::string_view error);

// Sets the status for a recovery snapshot that failed with `error`.
void report_snapshot_failure(EditorState& state, std::string_view error);

// Sets the status for a recovery snapshot written without what `lacking`
// names, in the same way.
void report_snapshot_incomplete(EditorState& state, std::string_view lacking);

}  // namespace vt
