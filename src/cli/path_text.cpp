#include "cli/path_text.hpp"

#include "base/text_display.hpp"

namespace vt {

std::string path_text(const std::filesystem::path& path) { return display_safe(path.native()); }

}  // namespace vt
