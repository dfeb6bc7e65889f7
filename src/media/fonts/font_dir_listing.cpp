/*
 * Lists a folder in a repeatable order and does the name arithmetic for fonts and their sidecars.
 * file_name_extension is the shared rule: the cartridge test and the sidecar path both split names
 * by it.
 */
#include "media/fonts/font_dir_listing.hpp"

#include <dirent.h>

#include <algorithm>
#include <string>

namespace vt {

std::optional<std::vector<std::filesystem::path>> list_font_dir(const std::filesystem::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<std::filesystem::path> paths;
    std::size_t seen = 0;
    // The cap applies before sorting, so in a folder with more entries the system's listing order
    // decides which ones are kept. The two dot entries do not count.
    while (seen < kMaxFontDirEntries) {
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) break;  // the end, or an entry that cannot be read
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        ++seen;
        // The name is copied because readdir may overwrite the entry on its next call.
        paths.push_back(folder / std::string(name));
    }
    ::closedir(dir);
    std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) {
        // std::string compares char_traits<char>, which orders bytes unsigned.
        return a.filename().native() < b.filename().native();
    });
    return paths;
}

std::optional<std::string_view> file_name_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A leading dot counts as none only when it is also the last one: ".a.ttf" has the extension
    // "ttf".
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

bool is_font_cartridge_name(const std::filesystem::path& path) {
    // A named copy is needed because the extension is a view into it. The comparison is
    // case-sensitive, so "Sans.TTF" is not a cartridge.
    const std::string name = path.filename().native();
    const auto extension = file_name_extension(name);
    return extension && (*extension == "ttf" || *extension == "otf");
}

std::filesystem::path font_sidecar_path(const std::filesystem::path& font, std::string_view suffix) {
    const std::string name = font.filename().native();
    const auto extension = file_name_extension(name);
    // The extra 1 drops the dot: "Sans.ttf" has 8 characters, less 3 and 1 leaves "Sans". A name
    // without an extension is kept whole.
    std::string stem = extension ? name.substr(0, name.size() - extension->size() - 1) : name;
    stem += '.';
    stem += suffix;
    return font.parent_path() / stem;
}

}  // namespace vt
