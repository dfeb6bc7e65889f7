// Where a save keeps the old file: the backup folder beside the document,
// or, when that folder cannot take this user's backup, a folder of the
// user's own.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "base/io_error.hpp"
#include "base/unique_fd.hpp"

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

// The refusal of a backup folder's name that holds anything but a folder
// that may take this user's backups (see open_backup_folder); its kind is
// PermissionDenied.
inline constexpr const char* kNotYourFolder = "not a folder of yours";

// Whether an error creating a backup means that the place refuses this
// user (its permissions, a name held by something else, a read-only file
// system), rather than a fault.
bool refuses_this_user(const IoError& error);

// A backup folder held open: checked on the open folder itself, and reached
// through it, so that nothing put in its name meanwhile (a link, another
// folder) can take the backup.
class BackupFolder {
  public:
    BackupFolder(std::filesystem::path path, UniqueFd folder, bool made);
    // Its name, for messages and the backup's path.
    const std::filesystem::path& path() const { return path_; }
    // A path that reaches the open folder itself ("/proc/self/fd/{n}"), or
    // its name where the system offers no such path.
    const std::filesystem::path& reached() const { return reached_; }
    // Whether this call made it.
    bool made() const { return made_; }

  private:
    std::filesystem::path path_;
    UniqueFd folder_;
    std::filesystem::path reached_;
    bool made_ = false;
};

// Opens the backup folder, creating it with its missing parents (`mode`
// before the umask; each new folder's entry synced in its parent, so that
// a backup written into it survives a crash) where it is missing. It is
// taken only when it is a folder, not a link, of this user; anything else
// in its name (a file, a FIFO, a link, another user's folder) is refused
// (kNotYourFolder). (A backup folder beside a document is only ever used
// in a folder no one else may write: shared_folder.hpp.)
IoResult<BackupFolder> open_backup_folder(const std::filesystem::path& folder, mode_t mode);

// open_backup_folder for a folder only wanted there (the user's own
// recovery folder): gives whether this call made it.
IoResult<bool> create_folder_durably(const std::filesystem::path& folder, mode_t mode);

// The same for a folder that is there already: none where it is missing
// or refused.
std::optional<BackupFolder> find_backup_folder(const std::filesystem::path& folder);

}  // namespace vt
