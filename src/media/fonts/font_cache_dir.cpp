/*
 * Picks the font folder from an ordered list of environment variables, with the lookup passed in
 * so that the rules can run without the real environment.
 */
#include "media/fonts/font_cache_dir.hpp"

#include <cstdlib>

namespace vt {

std::filesystem::path font_cache_dir(const EnvLookup& lookup) {
    // Being set is what counts, not having content: an empty XDG_CACHE_HOME still wins over HOME
    // and gives the relative path "ru51/fonts".
    if (auto dir = lookup("RU51_FONT_DIR")) return std::filesystem::path(*dir);
    if (auto cache = lookup("XDG_CACHE_HOME")) return std::filesystem::path(*cache) / "ru51/fonts";
    if (auto home = lookup("HOME")) return std::filesystem::path(*home) / ".cache" / "ru51/fonts";
    return std::filesystem::path(".") / ".cache" / "ru51/fonts";
}

EnvLookup process_environment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

std::filesystem::path font_cache_dir() { return font_cache_dir(process_environment()); }

}  // namespace vt
