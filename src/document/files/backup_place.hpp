// Where a save keeps the old file: the backup folder beside the document,
// or, when that folder cannot take this user's backup, a folder of the
// user's own.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "base/io_error.hpp"

namespace vt {

// The backup folder beside the document, ".{stem}.ru51-backups" (the stem
// as companion_stem gives it).
std::filesystem::path backup_folder(const std::filesystem::path& document);

// The user's own backup folder for the document:
// "{state}/ru51/backups/{stem}~{16 hexadecimal digits}", where the state
// folder is XDG_STATE_HOME, else ".local/state" in HOME, and the digits
// are a hash of the document's whole path (so that documents of one name
// in different folders keep apart). None without either variable.
std::optional<std::filesystem::path> own_backup_folder(const std::filesystem::path& document);

// Whether an error creating a backup means that the place refuses this
// user (its permissions, or a read-only file system), rather than a fault.
bool refuses_this_user(const IoError& error);

// Creates the folder with its missing parents (`mode` before the umask);
// each new folder's entry is synced in its parent, so that a backup written
// into it survives a crash. A folder made inside a set-group-id folder that
// its group may write takes group write too, as far as the umask lets the
// group read (so members of the group can add their backups). Gives whether
// the folder itself was made here (a folder this call made and then failed
// on is removed again).
IoResult<bool> create_folder_durably(const std::filesystem::path& folder, mode_t mode);

}  // namespace vt
