#include "export/process/work_folder.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

namespace vt {

std::filesystem::path system_temporary_folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? std::filesystem::path(folder) : std::filesystem::path("/tmp");
}

std::optional<std::uint64_t> wall_clock_nanoseconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    if (nanoseconds < 0) return std::nullopt;
    return static_cast<std::uint64_t>(nanoseconds);
}

IoResult<std::filesystem::path> create_pdf_work_folder(const std::filesystem::path& root, pid_t pid,
                                                       std::uint64_t nanoseconds) {
    for (unsigned attempt = 0; attempt < kPdfWorkFolderAttempts; ++attempt) {
        std::filesystem::path folder = root / fmt::format("ru51-pdf-{}-{}-{}", pid, nanoseconds, attempt);
        if (::mkdir(folder.c_str(), 0700) == 0) return folder;
        if (errno != EEXIST) return std::unexpected(IoError::last_os_error());
    }
    return std::unexpected(IoError::already_exists(std::string(kPdfWorkFolderExhausted)));
}

IoResult<void> remove_folder_tree(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error) return std::unexpected(IoError::from_errno(error.value()));
    return {};
}

}  // namespace vt
