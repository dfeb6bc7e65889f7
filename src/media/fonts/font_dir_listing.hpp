// Listing a font cartridge folder and naming the files beside a font.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace vt {

// At most this many folder entries are read per folder.
inline constexpr std::size_t kMaxFontDirEntries = 2048;

// The paths of the first kMaxFontDirEntries entries the system lists (an
// entry that cannot be read counts but is left out), sorted by file name byte
// by byte. None when the folder cannot be listed.
std::optional<std::vector<std::filesystem::path>> list_font_dir(const std::filesystem::path& folder);

// The extension of a file name: the text after its last dot, none when it has
// no dot or its only dot is the first character (".ttf" is a name, not an
// extension).
std::optional<std::string_view> file_name_extension(std::string_view name);

// True for a path whose extension is exactly "ttf" or "otf".
bool is_font_cartridge_name(const std::filesystem::path& path);

// The path with the extension replaced by a sidecar suffix such as
// "license.txt" (Sans.ttf gives Sans.license.txt).
std::filesystem::path font_sidecar_path(const std::filesystem::path& font, std::string_view suffix);

}  // namespace vt
