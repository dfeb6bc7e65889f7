#include "document/files/shared_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vt {

bool others_may_write(const std::filesystem::path& folder) {
    struct stat status;
    // A folder that is not there holds nothing of anyone's (what would be
    // written there fails); one that cannot be looked at is not trusted.
    if (::stat(folder.c_str(), &status) != 0) return errno != ENOENT && errno != ENOTDIR;
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return true;
    return status.st_uid != ::geteuid() && status.st_uid != 0;
}

}  // namespace vt
