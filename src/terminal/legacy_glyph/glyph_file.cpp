#include "terminal/legacy_glyph/glyph_file.hpp"

#include <fmt/format.h>

#include "base/regular_file.hpp"

namespace vt {

std::filesystem::path glyph_file_path(const std::filesystem::path& folder, std::uint8_t charset,
                                      std::uint8_t character) {
    return folder / fmt::format("{}-{}.pbm", charset, character);
}

std::optional<GlyphBitmap> read_glyph_bitmap(const std::filesystem::path& folder, std::uint8_t charset,
                                             std::uint8_t character) {
    // The reader opens without waiting, checks the kind of file before
    // reading and stops one byte past the limit.
    auto bytes = read_regular_file(glyph_file_path(folder, charset, character), kGlyphFileMaxBytes);
    if (!bytes) return std::nullopt;
    return glyph_bitmap_from_bytes(*bytes);
}

}  // namespace vt
