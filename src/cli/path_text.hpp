// A path as the command line's messages show it.
#pragma once

#include <filesystem>
#include <string>

namespace vt {

// The path's bytes as display-safe text: every sequence that is not UTF-8
// replaced by U+FFFD, control characters shown as their pictures (C0) or
// U+FFFD (DEL, C1), so that no file name can reach the terminal as a
// control sequence.
std::string path_text(const std::filesystem::path& path);

}  // namespace vt
