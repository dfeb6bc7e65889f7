/*
 * Judges a path by its text alone, without touching the disk: it is cut to its last real
 * component, then to the bytes after the last dot, and the views passed along point into the
 * caller's path, so they last no longer than it does.
 */
#include "export/open/markdown_path.hpp"

#include <array>

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vt {

namespace {

// The last normal component: trailing slashes and "." components are not
// names of their own.
std::string_view last_component(std::string_view path) {
    while (!path.empty()) {
        while (!path.empty() && path.back() == '/') path.remove_suffix(1);
        const std::size_t slash = path.rfind('/');
        const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
        // A leading "." stays the whole path's only component.
        if (name == "." && slash != std::string_view::npos) {
            // "a/b.md/." becomes "a/b.md" here and the next round gives "b.md"; "/." becomes
            // empty, which ends the loop.
            path = path.substr(0, slash);
            continue;
        }
        return name;
    }
    return {};
}

}  // namespace

std::optional<std::string_view> path_extension(std::string_view path) {
    const std::string_view name = last_component(path);
    // The dot test below would let ".." through, its last dot being at 1.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    // "notes." gives an empty extension, not nullopt.
    return name.substr(dot + 1);
}

bool is_markdown_path(const std::filesystem::path& path) {
    const auto extension = path_extension(path.native());
    if (!extension || !is_valid_utf8(*extension)) return false;
    return equals_ignoring_ascii_case(*extension, "md") || equals_ignoring_ascii_case(*extension, "markdown");
}

}  // namespace vt
