/*
 * Names the two places a backup may go, beside the document or under the user's state folder, and
 * opens or creates such a folder. Missing parents are made first, each synced in its own parent;
 * then the folder is made and opened without following a link, and its type and owner are checked
 * on the descriptor. That descriptor moves into a BackupFolder, whose reached path leads back to
 * it without looking the name up again.
 */
#include "document/files/backup_place.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/files/companion_names.hpp"
#include "document/files/file_step_hook.hpp"
#include "document/files/folder_sync.hpp"

namespace vt {

namespace {

constexpr std::string_view kBackupSuffix = ".ru51-backups";

// Whether a folder found in a backup folder's name may take this user's
// backups: a folder of this user's.
bool takes_this_users_backups(const struct stat& found) { return S_ISDIR(found.st_mode) && found.st_uid == ::geteuid(); }

IoError not_your_folder() { return IoError{IoErrorKind::PermissionDenied, kNotYourFolder}; }

// Opens the folder in `path` without following a link and checks it.
IoResult<UniqueFd> open_checked(const std::filesystem::path& path) {
    UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) {
        // A file or FIFO in the name gives ENOTDIR, a link ELOOP or ENOTDIR. Both become the
        // refusal, whose PermissionDenied kind makes refuses_this_user true.
        if (errno == ENOTDIR || errno == ELOOP) return std::unexpected(not_your_folder());
        return std::unexpected(IoError::last_os_error());
    }
    struct stat found;
    if (::fstat(folder.get(), &found) != 0) return std::unexpected(IoError::last_os_error());
    if (!takes_this_users_backups(found)) return std::unexpected(not_your_folder());
    return folder;
}

// Makes the folders above `folder` that are missing, each synced in its
// parent.
IoResult<void> create_parents(const std::filesystem::path& folder, mode_t mode) {
    const std::filesystem::path parent = companion_folder(folder);
    struct stat status;
    // The recursion ends at a parent that is there, or at "/" and ".", which are their own
    // parents. stat follows links, so a link to a folder counts as present.
    if (parent == folder || ::stat(parent.c_str(), &status) == 0) return {};
    // Outermost first: for "/a/b/c" with only "/a" there, the inner call finds "/a" and returns,
    // then "/a/b" is made here and synced in "/a".
    if (auto made = create_parents(parent, mode); !made) return made;
    if (auto injected = injected_file_failure(FileStep::CreateBackupFolder, parent)) {
        return std::unexpected(*injected);
    }
    if (::mkdir(parent.c_str(), mode) != 0 && errno != EEXIST) return std::unexpected(IoError::last_os_error());
    return sync_folder(companion_folder(parent), FileStep::SyncBackupFolder);
}

}  // namespace

std::filesystem::path backup_folder(const std::filesystem::path& document) {
    const std::filesystem::path folder = companion_folder(document);
    // The dot and the suffix take 14 bytes, so with a limit of 255 the stem gets at most 241.
    return folder / ("." + companion_stem(folder, document, 1 + kBackupSuffix.size()) + std::string(kBackupSuffix));
}

std::optional<std::filesystem::path> own_backup_folder(const std::filesystem::path& document) {
    const auto found = user_state_folder("backups");
    if (!found) return std::nullopt;
    const std::filesystem::path& base = *found;
    const std::string tag = fmt::format("~{:016x}", path_hash(whole_path(document).native()));
    // The base may not exist yet; folder_name_limit then falls back to NAME_MAX.
    return base / (companion_stem(base, document, tag.size()) + tag);
}

bool refuses_this_user(const IoError& error) {
    return error.kind == IoErrorKind::PermissionDenied || error == IoError::from_errno(EROFS);
}

BackupFolder::BackupFolder(std::filesystem::path path, UniqueFd folder, bool made)
    : path_(std::move(path)), folder_(std::move(folder)), reached_(path_), made_(made) {
    const std::filesystem::path own = "/proc/self/fd/" + std::to_string(folder_.get());
    struct stat open_folder;
    struct stat through;
    // The path is taken only when it leads to the same device and inode as the descriptor. It
    // holds only while folder_ stays open.
    if (::fstat(folder_.get(), &open_folder) == 0 && ::stat(own.c_str(), &through) == 0 &&
        through.st_dev == open_folder.st_dev && through.st_ino == open_folder.st_ino) {
        reached_ = own;
    }
}

IoResult<BackupFolder> open_backup_folder(const std::filesystem::path& folder, mode_t mode) {
    if (auto parents = create_parents(folder, mode); !parents) return std::unexpected(parents.error());
    if (auto injected = injected_file_failure(FileStep::CreateBackupFolder, folder)) {
        return std::unexpected(*injected);
    }
    // Made here, or there already (a name held by anything at all).
    const bool made = ::mkdir(folder.c_str(), mode) == 0;
    if (!made && errno != EEXIST) return std::unexpected(IoError::last_os_error());
    auto opened = open_checked(folder);
    if (!opened) return std::unexpected(opened.error());
    if (made) {
        const std::filesystem::path parent = companion_folder(folder);
        // Without the removal, a retry would find the folder already there, skip this sync and
        // report success.
        if (auto synced = sync_folder(parent, FileStep::SyncBackupFolder); !synced) {
            ::rmdir(folder.c_str());
            return std::unexpected(synced.error());
        }
    }
    return BackupFolder(folder, std::move(*opened), made);
}

IoResult<bool> create_folder_durably(const std::filesystem::path& folder, mode_t mode) {
    auto opened = open_backup_folder(folder, mode);
    if (!opened) return std::unexpected(opened.error());
    return opened->made();
}

std::optional<BackupFolder> find_backup_folder(const std::filesystem::path& folder) {
    auto opened = open_checked(folder);
    if (!opened) return std::nullopt;
    return BackupFolder(folder, std::move(*opened), false);
}

}  // namespace vt
