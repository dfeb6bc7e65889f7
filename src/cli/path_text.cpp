/*
 * Makes paths fit to show and names them in messages.
 */
#include "cli/path_text.hpp"

#include "base/text_display.hpp"

namespace vt {

std::string path_text(const std::filesystem::path& path) { return display_safe(path.native()); }

std::string with_path(const std::filesystem::path& path, std::string_view message) {
    std::string named = path_text(path) + ": ";
    // The display-safe form is compared, so raw bytes it would alter do not match.
    if (message.starts_with(named)) return std::string(message);
    return named.append(message);
}

}  // namespace vt
