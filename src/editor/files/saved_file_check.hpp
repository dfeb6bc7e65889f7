// Reading back the file a save has just written, on a thread of its own.
// A save in the document's own WP 5.1 format keeps the open document as it
// is (it is what the bytes were encoded from), so "Saved" follows the
// rename at once; this check then decodes the written bytes and compares
// them with the document saved. When they decode to something else, that
// decoded form becomes the open document (as long as nothing was edited
// since); when they do not decode at all, the failure is reported and the
// document is marked modified, so that quitting still asks.
#pragma once

#include "base/io_error.hpp"
#include "base/unique_fd.hpp"
#include "document/wp5/file/disk_bytes.hpp"

namespace vt {

struct EditorState;

// The status after a save whose file does not read back, with the path
// and the reason.
inline constexpr const char* kSavedFileUnreadable =
    "Saved file does not read back: {} ({}); the document stays modified";

// Starts the check of `written` (the WP bytes a save has just written for
// the open document, shared, joined on the check's thread) against the open
// document. A check still running for an earlier save read a file this save
// has replaced: it is told to stop and its outcome is dropped, without
// waiting for it. The file the save replaced, when given, is closed on the
// check's thread. A thread that cannot be started gives its error, and no
// check is made.
IoResult<void> start_saved_file_check(EditorState& state, DiskBytes written, UniqueFd replaced_file = UniqueFd());

// Takes the outcome of a finished check; whether the state changed. Threads
// of dropped checks that have ended are joined here.
bool poll_saved_file_check(EditorState& state);

// Waits for the running check and takes its outcome.
void wait_for_saved_file_check(EditorState& state);

// Before the editor ends: an outcome already there is taken (a file that
// does not read back leaves the document modified, so that its recovery
// snapshot is written); a check still running is told to stop and not
// waited for, since the editor leaves the file as written.
void settle_saved_file_check_before_end(EditorState& state);

// Dropped checks whose threads have not ended yet.
std::size_t saved_file_checks_winding_down();

// For tests: while held, checks started (or running) wait before reading
// anything, whether told to stop or not.
void hold_saved_file_checks(bool held);

}  // namespace vt
