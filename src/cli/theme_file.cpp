/*
 * Loads a theme in two steps: a bounded read with a UTF-8 check gives text, and the parser turns
 * that text into a Theme. A failed read travels as an IoError until theme_from_file makes it text;
 * a parse failure becomes text directly.
 */
#include "cli/theme_file.hpp"

#include <fmt/format.h>

#include "base/regular_file.hpp"
#include "base/utf8.hpp"
#include "cli/path_text.hpp"

namespace vt {

IoResult<std::string> read_theme_file(const std::filesystem::path& path) {
    auto bytes = read_regular_file(path, kThemeFileLimit);
    if (!bytes) {
        // Only the size refusal is reworded; every other read error passes through as it came.
        if (bytes.error().kind == IoErrorKind::FileTooLarge) {
            return std::unexpected(IoError::invalid_data("theme file exceeds the 1 MiB limit"));
        }
        return std::unexpected(std::move(bytes.error()));
    }
    std::string text(bytes->begin(), bytes->end());
    if (!is_valid_utf8(text)) return std::unexpected(IoError::invalid_data("stream did not contain valid UTF-8"));
    return text;
}

std::expected<Theme, std::string> theme_from_file(const std::filesystem::path& path) {
    auto text = read_theme_file(path);
    if (!text) return std::unexpected(fmt::format("{}: {}", path_text(path), text.error().message));
    auto theme = parse_theme(*text);
    if (!theme) return std::unexpected(theme.error().message());
    return *theme;
}

}  // namespace vt
