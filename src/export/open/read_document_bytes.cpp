#include "export/open/read_document_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "base/read_fd.hpp"
#include "base/unique_fd.hpp"

#include <limits>

namespace vt {

IoResult<Bytes> read_document_bytes(const std::filesystem::path& path) {
    int raw;
    do {
        raw = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (raw < 0 && errno == EINTR);
    const UniqueFd fd(raw);
    if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return std::unexpected(IoError::last_os_error());

    // One byte beyond the size lets the read that meets the end of a regular
    // file go without growing the buffer.
    const std::size_t expected =
        S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 0;
    return read_up_to(fd.get(), std::numeric_limits<std::size_t>::max(), expected);
}

}  // namespace vt
