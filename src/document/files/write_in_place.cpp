#include "document/files/write_in_place.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/write_fd.hpp"
#include "document/files/file_step_hook.hpp"

namespace vt {

IoResult<void> write_in_place(const std::filesystem::path& target, const UniqueFd& checked,
                              std::span<const ByteView> bytes) {
    if (auto injected = injected_file_failure(FileStep::WriteInPlace, target)) return std::unexpected(*injected);
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    if (!fd.valid()) return std::unexpected(IoError::last_os_error());
    struct stat now;
    struct stat before;
    if (::fstat(fd.get(), &now) != 0 || ::fstat(checked.get(), &before) != 0) {
        return std::unexpected(IoError::last_os_error());
    }
    if (now.st_dev != before.st_dev || now.st_ino != before.st_ino || !S_ISREG(now.st_mode)) {
        return std::unexpected(IoError::other("file changed while saving; original and backup retained"));
    }
    off_t length = 0;
    for (ByteView stretch : bytes) {
        if (auto written = write_all(fd.get(), stretch); !written) return written;
        length += static_cast<off_t>(stretch.size());
    }
    if (::ftruncate(fd.get(), length) != 0) return std::unexpected(IoError::last_os_error());
    if (::fsync(fd.get()) != 0) return std::unexpected(IoError::last_os_error());
    return fd.close();
}

bool rename_refused(const IoError& error) {
    for (const int number : {EACCES, EPERM, EBUSY, EXDEV}) {
        if (error == IoError::from_errno(number)) return true;
    }
    return false;
}

}  // namespace vt
