/*
 * Decodes the raw wait status with the POSIX macros; code() and signal() never both hold a value.
 */
#include "export/process/exit_status.hpp"

#include <sys/wait.h>

namespace vt {

std::optional<int> ExitStatus::code() const {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    return std::nullopt;
}

std::optional<int> ExitStatus::signal() const {
    if (WIFSIGNALED(raw)) return WTERMSIG(raw);
    return std::nullopt;
}

}  // namespace vt
