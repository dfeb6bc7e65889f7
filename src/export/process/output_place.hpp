// Where a typeset PDF is to go, checked before anything is typeset: a run
// of lualatex takes seconds, and an output it could never write would only
// be refused after it.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/io_error.hpp"

namespace vt {

inline constexpr std::string_view kOutputNeedsFileName = "output needs a filename";

// Fine when the path names a file ("", a trailing "/", "." or ".." do not:
// "output needs a filename") in a folder that exists (else the system's
// error behind the path, "{path}: No such file or directory (os error 2)",
// the path display-safe) and, when something is there already, when it is
// a regular file (check_replaceable).
IoResult<void> check_output_place(const std::filesystem::path& output);

}  // namespace vt
