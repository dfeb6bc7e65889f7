/*
 * Flushes a folder so that entries made, renamed or removed in it survive a crash; the hook is
 * asked first, and a failed close is reported too.
 */
#include "document/files/folder_sync.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "base/unique_fd.hpp"

namespace vt {

IoResult<void> sync_folder(const std::filesystem::path& folder, FileStep step) {
    if (auto injected = injected_file_failure(step, folder)) return std::unexpected(*injected);
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return std::unexpected(IoError::last_os_error());
    if (::fsync(fd.get()) != 0) return std::unexpected(IoError::last_os_error());
    return fd.close();
}

}  // namespace vt
