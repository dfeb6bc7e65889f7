// Finding and reading a glyph bitmap file: "{set}-{number}.pbm" in the glyph
// folder, a regular file of at most 262,144 bytes. A FIFO, a device or a
// folder of that name is refused before anything is read from it, so no such
// path can block the editor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "terminal/legacy_glyph/glyph_bitmap.hpp"

namespace vt {

inline constexpr std::size_t kGlyphFileMaxBytes = 262'144;

// The folder joined with "{charset}-{character}.pbm" in decimal.
std::filesystem::path glyph_file_path(const std::filesystem::path& folder, std::uint8_t charset,
                                      std::uint8_t character);

// The bitmap of the character's file; none when the file is missing, is no
// regular file (links followed), is larger than the limit, cannot be read,
// is not UTF-8 or is no valid PBM. Nothing is reported.
std::optional<GlyphBitmap> read_glyph_bitmap(const std::filesystem::path& folder, std::uint8_t charset,
                                             std::uint8_t character);

}  // namespace vt
