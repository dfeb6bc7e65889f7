// A path as the command line's messages show it.
#pragma once

#include <filesystem>
#include <string>

namespace vt {

// The path's bytes as text, every sequence that is not UTF-8 replaced by
// U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace vt
