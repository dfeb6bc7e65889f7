#include "document/files/backup_place.hpp"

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

// The process's file-creation mask, read without changing it (the
// system's umask call would change it for every thread meanwhile); 022
// when it cannot be read.
mode_t current_umask() {
    std::FILE* file = std::fopen("/proc/self/status", "re");
    if (!file) return 022;
    char line[256];
    mode_t mask = 022;
    while (std::fgets(line, sizeof line, file)) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value);
            break;
        }
    }
    std::fclose(file);
    return mask;
}

void share_with_group(const std::filesystem::path& folder, const std::filesystem::path& parent) {
    struct stat above;
    struct stat made;
    if (::stat(parent.c_str(), &above) != 0 || !(above.st_mode & S_ISGID) || !(above.st_mode & S_IWGRP)) return;
    if ((current_umask() & S_IRGRP) != 0) return;
    if (::stat(folder.c_str(), &made) != 0) return;
    // Nothing else depends on it: a folder that stays the maker's only
    // sends other members' backups to their own folders.
    (void)::chmod(folder.c_str(), (made.st_mode & 07777) | S_IRGRP | S_IWGRP | S_IXGRP);
}

std::uint64_t bytes_hash(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace

std::filesystem::path backup_folder(const std::filesystem::path& document) {
    const std::filesystem::path folder = companion_folder(document);
    return folder / ("." + companion_stem(folder, document, 1 + kBackupSuffix.size()) + std::string(kBackupSuffix));
}

std::optional<std::filesystem::path> own_backup_folder(const std::filesystem::path& document) {
    std::filesystem::path state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        state = std::filesystem::path(home) / ".local" / "state";
    } else {
        return std::nullopt;
    }
    const std::filesystem::path base = state / "ru51" / "backups";
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(document, error);
    if (error) whole = document;
    const std::string tag = fmt::format("~{:016x}", bytes_hash(whole.native()));
    return base / (companion_stem(base, document, tag.size()) + tag);
}

bool refuses_this_user(const IoError& error) {
    return error == IoError::from_errno(EACCES) || error == IoError::from_errno(EPERM) ||
           error == IoError::from_errno(EROFS);
}

IoResult<bool> create_folder_durably(const std::filesystem::path& folder, mode_t mode) {
    struct stat status;
    if (::stat(folder.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return false;
        return std::unexpected(IoError::from_errno(ENOTDIR));
    }
    std::filesystem::path parent = companion_folder(folder);
    if (parent != folder && ::stat(parent.c_str(), &status) != 0) {
        if (auto made = create_folder_durably(parent, mode); !made) return made;
    }
    if (auto injected = injected_file_failure(FileStep::CreateBackupFolder, folder)) {
        return std::unexpected(*injected);
    }
    if (::mkdir(folder.c_str(), mode) != 0) {
        if (errno != EEXIST) return std::unexpected(IoError::last_os_error());
        // Made by someone else meanwhile: fine when it is a folder.
        if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            return std::unexpected(IoError::from_errno(EEXIST));
        }
        return false;
    }
    share_with_group(folder, parent);
    if (auto synced = sync_folder(parent, FileStep::SyncBackupFolder); !synced) {
        ::rmdir(folder.c_str());
        return std::unexpected(synced.error());
    }
    return true;
}

}  // namespace vt
