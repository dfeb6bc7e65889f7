// Reading a theme file: the one reader behind `--theme FILE` and
// `check-theme FILE`.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

#include "base/io_error.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {

// A theme file is a few hundred bytes; anything past this bound is refused
// before it is read, so that a device or a huge file cannot exhaust memory.
inline constexpr std::size_t kThemeFileLimit = 1 << 20;

// The file's text: a regular file of at most 1 MiB holding UTF-8. A larger
// file is "theme file exceeds the 1 MiB limit", other text "stream did not
// contain valid UTF-8"; other failures are the reader's I/O errors. No
// message names the path.
IoResult<std::string> read_theme_file(const std::filesystem::path& path);

// The theme of a file, or the error text: "{path}: {I/O error}" (the path
// display-safe) when it cannot be read, the theme error's text alone when
// it does not parse.
std::expected<Theme, std::string> theme_from_file(const std::filesystem::path& path);

}  // namespace vt
