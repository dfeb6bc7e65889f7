/*
 * Walks the search path entry by entry, returns the first runnable regular file and remembers
 * whether a file was passed over for lack of execute permission, which decides the final error.
 */
#include "export/process/find_program.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace vt {

IoResult<std::filesystem::path> find_program(std::string_view program, std::string_view search_path) {
    bool denied = false;
    std::size_t at = 0;
    // "<=" lets a trailing ":" count as an empty entry: for "/bin:" the second round starts at 5,
    // the size, and looks in ".".
    while (at <= search_path.size()) {
        std::size_t end = search_path.find(':', at);
        if (end == std::string_view::npos) end = search_path.size();
        const std::string_view entry = search_path.substr(at, end - at);
        at = end + 1;
        const std::filesystem::path candidate = std::filesystem::path(entry.empty() ? "." : entry) / program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        denied = true;
    }
    return std::unexpected(IoError::from_errno(denied ? EACCES : ENOENT));
}

}  // namespace vt
