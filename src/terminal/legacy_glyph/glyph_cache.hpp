// The images of WP characters without a Unicode form, drawn from bitmaps the
// user keeps in the folder RU51_GLYPH_DIR names ("{set}-{number}.pbm"). Each
// file is read once per run (what it held, or that it held nothing usable,
// is remembered); finished images are kept for equal requests, in both the
// kitty (PNG) and the sixel form. Nothing about a glyph file is reported.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/io_error.hpp"
#include "media/graphic/cell_image.hpp"
#include "terminal/legacy_glyph/glyph_bitmap.hpp"
#include "terminal/legacy_glyph/glyph_request.hpp"

namespace vt {

inline constexpr std::size_t kGlyphBitmapLimit = 256;  // characters looked up in a run
inline constexpr std::size_t kGlyphImageLimit = 32;    // images kept at a time
inline constexpr std::string_view kGlyphDirVariable = "RU51_GLYPH_DIR";

struct GlyphImage {
    CellImage png;      // for kitty
    std::string sixel;  // for sixel
};
using SharedGlyphImage = std::shared_ptr<const GlyphImage>;

struct GlyphCache {
    // (set, number) to the bitmap read, or none for a file that is missing
    // or unusable; at most 256 entries.
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::optional<GlyphBitmap>> bitmaps;
    // Emptied when it holds 32 or more and a new image is to be stored.
    std::unordered_map<GlyphRequest, SharedGlyphImage, GlyphRequestHash> images;
    // The kitty image id under which the glyph drawing sent each image; kept
    // by the drawing.
    std::unordered_map<GlyphRequest, std::uint32_t, GlyphRequestHash> glyph_kitty_ids;
    // RU51_GLYPH_DIR when the cache was made, any bytes.
    std::optional<std::filesystem::path> glyph_dir;
};

// Reads RU51_GLYPH_DIR once; the maps start empty.
GlyphCache new_glyph_cache();

// The image for a request: none without a glyph folder, for a character
// whose file is missing or unusable, for a new character once 256 have been
// looked up, or for a canvas (cell size times cells) outside 1 to 512 a
// side; else the image, shared. An error of the image encoders is returned.
IoResult<std::optional<SharedGlyphImage>> legacy_glyph_image(GlyphCache& cache, const GlyphRequest& request);

}  // namespace vt
