// Finding a program by name the way a shell does: the first entry of the
// search path that holds an executable regular file of that name.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/io_error.hpp"

namespace vt {

// The search path used when PATH is not set.
inline constexpr std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

// Looks program (a name without "/") up in the ":"-separated search path;
// an empty entry is the current folder. A relative entry gives a path
// relative to the current folder. Fails with not-found when no entry holds
// the program, with permission-denied when entries hold it but none may be
// run.
IoResult<std::filesystem::path> find_program(std::string_view program, std::string_view search_path);

}  // namespace vt
