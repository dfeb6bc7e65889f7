// A path as the command line's messages show it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vt {

// The path's bytes as display-safe text: every sequence that is not UTF-8
// replaced by U+FFFD, control characters shown as their pictures (C0) or
// U+FFFD (DEL, C1), so that no file name can reach the terminal as a
// control sequence.
std::string path_text(const std::filesystem::path& path);

// The message of a failure that concerns the path, naming it first:
// "{path}: {message}", or the message as it is when it begins so already.
std::string with_path(const std::filesystem::path& path, std::string_view message);

}  // namespace vt
