// The installed faces the PDF export may set characters in, found without a
// font service: a face's files are those in the system's font folders whose
// names begin with its stem, and the one that holds the face (its regular
// style where there is one) is confirmed by the family name inside it.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "media/fonts/font_cache_dir.hpp"
#include "media/fonts/font_coverage.hpp"

namespace vt {

// A face the export may name, and how its files' names begin: lower case,
// letters and digits only ("DejaVuSerif-Bold.ttf" begins with
// "dejavuserif").
struct InstalledFaceName {
    std::string_view family;
    std::string_view file_stem;
};

// The folders searched: XDG_DATA_HOME (else HOME joined with
// ".local/share") and each folder of XDG_DATA_DIRS (else "/usr/local/share"
// and "/usr/share"), each joined with "fonts", then HOME joined with
// ".fonts".
std::vector<std::filesystem::path> system_font_folders(const EnvLookup& lookup);

// At most this many entries are read under all the folders together, and
// folders are searched this deep.
inline constexpr std::size_t kMaxFontFolderEntries = 20000;
inline constexpr int kMaxFontFolderDepth = 6;

// The files of a set of faces, found once.
class InstalledFaces {
  public:
    InstalledFaces(std::span<const InstalledFaceName> names, std::span<const std::filesystem::path> folders);

    // The file that holds the family's face; none when it is not installed
    // (or is not one of the names given).
    std::optional<std::filesystem::path> file_of(std::string_view family) const;
    // The face opened for lookups in its character map.
    std::optional<FontCoverage> open(std::string_view family) const;

  private:
    struct Found {
        std::string_view family;
        std::filesystem::path file;
    };
    std::vector<Found> found_;
};

}  // namespace vt
