/*
 * Checks an output path in three steps: it must name a file, its folder must exist, and whatever
 * is already there must be replaceable. The first failing step decides the error.
 */
#include "export/process/output_place.hpp"

#include <sys/stat.h>

#include <cerrno>

#include <fmt/format.h>

#include "base/regular_file.hpp"
#include "base/text_display.hpp"
#include "document/files/companion_names.hpp"

namespace vt {

IoResult<void> check_output_place(const std::filesystem::path& output) {
    if (!path_file_name(output)) return std::unexpected(IoError::invalid_input(std::string(kOutputNeedsFileName)));
    struct stat folder {};
    IoError error;
    // stat follows symbolic links, so a link to a folder is accepted as the folder.
    if (::stat(companion_folder(output).c_str(), &folder) != 0) {
        error = IoError::last_os_error();
    } else if (!S_ISDIR(folder.st_mode)) {
        error = IoError::from_errno(ENOTDIR);
    } else {
        return check_replaceable(output);
    }
    // Only the folder errors get the path put in front here; check_replaceable's result is
    // returned as it is.
    error.message = fmt::format("{}: {}", display_safe(output.native()), error.message);
    return std::unexpected(std::move(error));
}

}  // namespace vt
