/*
 * Finds font files by walking the system's font folders once and keeps one file per family. File
 * names, reduced to letters and digits, pick cheap candidates by prefix; those are then opened to
 * confirm the family and compare styles. Later lookups go through the resulting list and do not
 * search the folders again.
 */
#include "export/latex/installed_faces.hpp"

#include <algorithm>
#include <string>

#include "base/ascii.hpp"

namespace vt {

namespace {

namespace fs = std::filesystem;

// A file name lower-cased with everything but ASCII letters and digits
// left out.
std::string name_letters(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (is_ascii_alphanumeric(c)) out += ascii_lower(c);
    }
    return out;
}

bool font_file_extension(const fs::path& file) {
    const std::string extension = ascii_lowercase(file.extension().string());
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc" || extension == ".otc";
}

// Skips a folder already listed, so that it is not walked twice and its files do not count twice
// towards the entry limit.
void add_folder(std::vector<fs::path>& folders, fs::path folder) {
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(std::move(folder));
    }
}

}  // namespace

std::vector<fs::path> system_font_folders(const EnvLookup& lookup) {
    std::vector<fs::path> folders;
    const auto home = lookup("HOME");
    if (auto data = lookup("XDG_DATA_HOME"); data && !data->empty()) {
        add_folder(folders, fs::path(*data) / "fonts");
    } else if (home && !home->empty()) {
        add_folder(folders, fs::path(*home) / ".local/share/fonts");
    }
    std::string dirs = "/usr/local/share:/usr/share";
    if (auto set = lookup("XDG_DATA_DIRS"); set && !set->empty()) dirs = *set;
    // Without a further colon, end is the string's length and start passes it, which ends the
    // loop; empty parts fail the test for a slash.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string_view dir = std::string_view(dirs).substr(start, end - start);
        // Only absolute folders: a relative one would depend on where the
        // program was started.
        if (dir.starts_with('/')) add_folder(folders, fs::path(dir) / "fonts");
        start = end + 1;
    }
    if (home && !home->empty()) add_folder(folders, fs::path(*home) / ".fonts");
    return folders;
}

InstalledFaces::InstalledFaces(std::span<const InstalledFaceName> names, std::span<const fs::path> folders) {
    // The files whose names begin with a stem, per name.
    std::vector<std::vector<fs::path>> candidates(names.size());
    // Counted across the folders together: once the limit is passed, each later folder stops at
    // its first entry.
    std::size_t entries = 0;
    for (const fs::path& folder : folders) {
        // A folder that is missing or cannot be read sets the error and is passed over without an
        // exception.
        std::error_code error;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (++entries > kMaxFontFolderEntries) break;
            // Entries directly in the folder have depth 0, so files at depth 6 are still looked at
            // but nothing below them.
            if (it.depth() >= kMaxFontFolderDepth) it.disable_recursion_pending();
            const fs::path& file = it->path();
            if (!font_file_extension(file)) continue;
            const std::string letters = name_letters(file.filename().string());
            for (std::size_t n = 0; n < names.size(); ++n) {
                // One file can be a candidate for several names, as a stem may also begin another
                // family's file names.
                if (letters.starts_with(names[n].file_stem)) candidates[n].push_back(file);
            }
        }
    }
    for (std::size_t n = 0; n < names.size(); ++n) {
        std::vector<fs::path>& files = candidates[n];
        // Directory order is unspecified; sorting makes the choice between files of equal style
        // repeatable.
        std::sort(files.begin(), files.end());
        // The file of the regular face, else of the face nearest to it.
        std::optional<fs::path> best;
        // One above kOtherStyle, so that a face of that rank can still be taken when nothing
        // nearer to regular turns up.
        int best_rank = FontCoverage::kOtherStyle + 1;
        for (const fs::path& file : files) {
            const auto face = FontCoverage::of_file(file, names[n].family);
            if (!face || face->style_rank() >= best_rank) continue;
            best = file;
            best_rank = face->style_rank();
            if (best_rank == FontCoverage::kRegularStyle) break;
        }
        // The family is kept as a view, so the characters of the names given must outlive this
        // object.
        if (best) found_.push_back({names[n].family, std::move(*best)});
    }
}

std::optional<fs::path> InstalledFaces::file_of(std::string_view family) const {
    for (const Found& found : found_) {
        if (found.family == family) return found.file;
    }
    return std::nullopt;
}

// Reads the file anew on each call; the family is passed along because a collection file can hold
// several faces.
std::optional<FontCoverage> InstalledFaces::open(std::string_view family) const {
    const auto file = file_of(family);
    if (!file) return std::nullopt;
    return FontCoverage::of_file(*file, family);
}

}  // namespace vt
