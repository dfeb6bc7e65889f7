#include "cli/path_text.hpp"

#include "base/utf8.hpp"

namespace vt {

std::string path_text(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

}  // namespace vt
