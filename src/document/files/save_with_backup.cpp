#include "document/files/save_with_backup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/regular_file.hpp"
#include "document/files/atomic_write.hpp"
#include "document/files/companion_names.hpp"
#include "document/files/file_step_hook.hpp"
#include "document/files/folder_sync.hpp"

namespace vt {

namespace {

// What the document's path holds, compared with what the caller expects.
enum class OnDisk { Absent, Expected, Other };

// Looks at the document without reading more than the expected bytes: when
// no file is expected, only whether the name exists; else the file, read at
// most at the expected size (a longer or changing file is simply another
// file). A device, FIFO or folder is refused, naming the path.
IoResult<OnDisk> look_at(const std::filesystem::path& path, std::optional<ByteView> expected, FileStep step) {
    if (auto injected = injected_file_failure(step, path)) return std::unexpected(*injected);
    if (!expected) {
        struct stat status;
        if (::lstat(path.c_str(), &status) == 0) return OnDisk::Other;
        if (errno == ENOENT) return OnDisk::Absent;
        return std::unexpected(IoError::last_os_error());
    }
    auto bytes = read_regular_file(path, expected->size());
    if (!bytes) {
        switch (bytes.error().kind) {
            case IoErrorKind::NotFound: return OnDisk::Absent;
            case IoErrorKind::FileTooLarge:
            case IoErrorKind::ChangedWhileReading: return OnDisk::Other;
            case IoErrorKind::IsADirectory:
            case IoErrorKind::NotRegularFile: return std::unexpected(not_regular_file_error(path));
            default: return std::unexpected(std::move(bytes.error()));
        }
    }
    return std::ranges::equal(*bytes, *expected) ? OnDisk::Expected : OnDisk::Other;
}

// The file a symbolic link finally names; any other path as it is.
IoResult<std::filesystem::path> resolve_link(const std::filesystem::path& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    if (auto injected = injected_file_failure(FileStep::ResolveLink, path)) return std::unexpected(*injected);
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return std::unexpected(IoError::last_os_error());
    std::filesystem::path result(resolved);
    std::free(resolved);
    return result;
}

// Creates the folder with its missing parents (mode 0777 before the umask);
// each new folder's entry is synced in its parent, so that a backup written
// into it survives a crash.
IoResult<void> create_folder_durably(const std::filesystem::path& folder) {
    struct stat status;
    if (::stat(folder.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return {};
        return std::unexpected(IoError::from_errno(ENOTDIR));
    }
    std::filesystem::path parent = companion_folder(folder);
    if (parent != folder && ::stat(parent.c_str(), &status) != 0) {
        if (auto made = create_folder_durably(parent); !made) return made;
    }
    if (auto injected = injected_file_failure(FileStep::CreateBackupFolder, folder)) {
        return std::unexpected(*injected);
    }
    if (::mkdir(folder.c_str(), 0777) != 0) {
        if (errno != EEXIST) return std::unexpected(IoError::last_os_error());
        // Made by someone else meanwhile: fine when it is a folder.
        if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            return std::unexpected(IoError::from_errno(EEXIST));
        }
        return {};
    }
    return sync_folder(parent, FileStep::SyncBackupFolder);
}

}  // namespace

IoResult<std::optional<std::filesystem::path>> save_with_backup(const std::filesystem::path& path, ByteView new_bytes,
                                                                std::optional<ByteView> expected) {
    // Nothing but a regular file is replaced, and nothing else is read; the
    // refusal names the path as given.
    if (auto replaceable = check_replaceable(path); !replaceable) return std::unexpected(replaceable.error());
    auto resolved = resolve_link(path);
    if (!resolved) return std::unexpected(resolved.error());
    const std::filesystem::path& target = *resolved;

    auto current = look_at(target, expected, FileStep::ReadCurrent);
    if (!current) return std::unexpected(current.error());

    bool make_backup;
    if (*current == OnDisk::Absent && !expected) {
        make_backup = false;
    } else if (*current == OnDisk::Expected) {
        make_backup = true;
    } else {
        return std::unexpected(IoError::already_exists(kFileChangedOnDisk));
    }

    std::optional<std::filesystem::path> backup;
    if (make_backup) {
        std::string name = document_name(target);
        std::filesystem::path folder = companion_folder(target) / ("." + name + ".ru51-backups");
        if (auto made = create_folder_durably(folder); !made) return std::unexpected(made.error());
        std::filesystem::path backup_path = folder / (file_stamp() + ".wp");
        // The file holds exactly the expected bytes.
        if (auto written = write_atomically(backup_path, *expected); !written) {
            return std::unexpected(written.error());
        }
        backup = backup_path;
    }

    auto again = look_at(target, expected, FileStep::ReadAgain);
    if (!again) return std::unexpected(again.error());
    if (*again != *current) return std::unexpected(IoError::other(kFileChangedWhileSaving));

    // Where no file was expected, none may appear before the rename either.
    auto written = make_backup ? write_atomically(target, new_bytes) : write_atomically_new(target, new_bytes);
    if (!written) {
        if (!make_backup && written.error().kind == IoErrorKind::AlreadyExists) {
            return std::unexpected(IoError::already_exists(kFileChangedOnDisk));
        }
        return std::unexpected(written.error());
    }
    return backup;
}

}  // namespace vt
