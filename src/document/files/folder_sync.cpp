#include "document/files/folder_sync.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace vt {

IoResult<void> sync_folder(const std::filesystem::path& folder, FileStep step) {
    if (auto injected = injected_file_failure(step, folder)) return std::unexpected(*injected);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(IoError::last_os_error());
    if (::fsync(fd) != 0) {
        IoError error = IoError::last_os_error();
        ::close(fd);
        return std::unexpected(error);
    }
    if (::close(fd) != 0 && errno != EINTR) return std::unexpected(IoError::last_os_error());
    return {};
}

}  // namespace vt
