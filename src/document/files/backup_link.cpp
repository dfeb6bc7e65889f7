#include "document/files/backup_link.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "document/files/companion_names.hpp"
#include "document/files/file_step_hook.hpp"
#include "document/files/folder_sync.hpp"

namespace vt {

namespace {

// A new name for the open file itself (not for whatever its path names by
// now): directly where the system allows it, else through the process's
// own descriptor folder.
bool link_open_file(int fd, const std::filesystem::path& name) {
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    const std::string own = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

IoResult<bool> link_backup(const UniqueFd& file, const std::filesystem::path& backup) {
    struct stat status;
    if (::fstat(file.get(), &status) != 0) return false;
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != ::geteuid()) return false;
    if (injected_file_failure(FileStep::LinkBackup, backup)) return false;
    // Bytes another program wrote without syncing them become durable
    // before a name depends on them; a file that cannot be synced is copied.
    if (::fsync(file.get()) != 0) return false;
    if (!link_open_file(file.get(), backup)) return false;
    if (auto synced = sync_folder(companion_folder(backup), FileStep::SyncFolder); !synced) {
        ::unlink(backup.c_str());
        return std::unexpected(synced.error());
    }
    return true;
}

void settle_linked_backup(const UniqueFd& file) {
    struct stat status;
    if (::fstat(file.get(), &status) != 0 || status.st_nlink != 1) return;
    // A mode that cannot be set leaves the backup readable as the document
    // was; nothing else depends on it.
    (void)::fchmod(file.get(), 0600);
}

}  // namespace vt
