// Writing the open document to its file: the save of F10, Ctrl-S, Save As
// and the Exit question. A file is overwritten only while it still holds
// what the editor last read or wrote there. After a save in the document's
// own WP 5.1 form the open document stays as it is (the bytes are read back
// on a thread of their own, see saved_file_check.hpp); after any other the
// open document is the decoded form of the bytes just produced.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "document/files/document_lock.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/disk_bytes.hpp"
#include "editor/layout/screen_layout.hpp"
#include "export/open/loaded_document.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kNoFilename = "No filename";
inline constexpr std::string_view kSaveOutOfMemory = "not enough memory to save; the document is still open";
inline constexpr std::string_view kMarkdownSaveSuffix =
    " (Markdown: lossy; native formatting retained in this session)";

// After "Saved ...", where no private place could be had for the backup:
// why (a save by a rename goes ahead without one).
inline constexpr std::string_view kNoBackupKept = "; no backup kept: ";
// The status while a save waits for another program's lock on the file.
inline constexpr std::string_view kWaitingForLock =
    "Waiting: another program holds {} (a lock on it); F1 gives up";

// The format a save to a path of that kind (Markdown or not) writes the
// open document in: Markdown alongside the document's own WP form, else the
// one chosen in Save As, or the document's origin; and what it may hold.
SaveTarget save_target(const EditorState& state, bool markdown);
SavePolicy save_policy(const EditorState& state, bool markdown);
// The bytes a save writes: the Markdown of the document (what it leaves
// out named in `left_out`), or the encoded file's own stretches.
DiskBytes bytes_to_write(const Document& document, const WpFile& encoded, bool markdown, std::string& left_out);
// " (WP 5.1)", " (WP 6.0)" or the Markdown caveat, as "Saved" ends.
std::string_view saved_format_suffix(bool markdown, SaveTarget target);

// The save's wait for another program's lock (document_lock.hpp): the
// state's, with the status naming the file; none outside a run.
LockWait waiting_for_lock(EditorState& state, const std::filesystem::path& path);

// How a save that is on disk went: in full, or with the new file in place
// but its folder's sync refused (a crash could still bring back the old
// file under the name), which the status then says.
enum class SaveDurability : bool { Synced, FolderNotSynced };

// Saves to `file_path`; on success the status is already set. On failure
// nothing in the state has changed and the error text is returned; memory
// running out in the save is such a failure (kSaveOutOfMemory).
// `replacing` holds the bytes of a file at that path that the user agreed
// to replace (Save As onto an existing file): the save expects them there,
// and keeps them in a backup as for any save over the document's own file.
std::expected<SaveDurability, std::string> save_document(EditorState& state,
                                                         const std::optional<Bytes>& replacing = std::nullopt);

// Whether a save to `path` would go over a file other than the one the
// editor last read or wrote there (so that Save As asks first).
bool save_would_replace(const EditorState& state, const std::filesystem::path& path);

// The decoded form of a file just saved becomes the open document, not
// modified, the cursor and block kept within it; the undo history is
// cleared when its element count differs from the document saved. With
// the stretch where the two element lists differ (and the same initial
// codes), the change is noted for the caches like an edit; otherwise the
// document is replaced as a whole.
void adopt_saved_document(EditorState& state, LoadedDocument saved,
                          std::optional<EditedStretch> changed = std::nullopt);

// save_document, reporting a failure with report_save_failure
// (save_failure.hpp).
void save_in_place(EditorState& state);

}  // namespace vt
