/*
 * Finds or makes a per-user font cache folder that outlasts a run, giving none instead of an error
 * on each failed step.
 */
#include "export/process/tex_font_cache.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vt {

std::optional<std::filesystem::path> shared_tex_cache(const EnvLookup& lookup) {
    std::filesystem::path base;
    if (auto cache = lookup("XDG_CACHE_HOME"); cache && !cache->empty()) {
        base = *cache;
    } else if (auto home = lookup("HOME"); home && !home->empty()) {
        base = std::filesystem::path(*home) / ".cache";
    } else {
        return std::nullopt;
    }
    const std::filesystem::path folder = base / "ru51" / "texmf-var";
    std::error_code error;
    std::filesystem::create_directories(folder.parent_path(), error);
    if (error) return std::nullopt;
    // Made apart from its parents so that it starts with mode 0700; EEXIST is fine, as an earlier
    // run may have made it.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return std::nullopt;
    // lstat does not follow a link, so a symbolic link fails S_ISDIR here. Mode 0755 passes, 0775
    // does not.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 022) != 0) return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> shared_tex_cache() { return shared_tex_cache(process_environment()); }

}  // namespace vt
