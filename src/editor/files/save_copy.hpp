// Save Copy: the open document written under a new name, in the format that
// name and the Save As choice give, never over an existing file. The
// document keeps its own name, format, modified state and recovery files:
// a later save still goes to its own file.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace vt {

struct EditorState;

// The status after a copy: the copy's path and format, and the document's
// own name.
inline constexpr std::string_view kCopySavedText = "Copy saved as {}{}; still editing {}";
// The refusal of a name that holds a file.
inline constexpr std::string_view kCopyWouldReplaceText =
    "{} exists: a copy never replaces a file; type a new name";
inline constexpr std::string_view kSaveCopyFailedPrefix = "Save Copy failed: ";

// Writes the copy; on success sets the status and resets the Save As
// format choice. The error text on failure, with nothing changed.
std::expected<void, std::string> save_copy(EditorState& state, const std::filesystem::path& path);

}  // namespace vt
