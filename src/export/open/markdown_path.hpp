// The one test of whether a file name names a Markdown document.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vt {

// The extension of the path's last component as the usual path rules give
// it: the bytes after the last dot of the file name. A name without a dot,
// a name whose only dot is its first byte (".md"), "." and ".." have none;
// trailing slashes and "." components are skipped first.
std::optional<std::string_view> path_extension(std::string_view path);

// True when the extension is "md" or "markdown" with ASCII letters compared
// without regard to case; false without an extension or when it is not
// valid UTF-8.
bool is_markdown_path(const std::filesystem::path& path);

}  // namespace vt
