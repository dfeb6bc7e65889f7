/*
 * Packs the fields of a request into three 64-bit words and folds them into one hash, for the
 * unordered maps of the glyph cache.
 */
#include "terminal/legacy_glyph/glyph_request.hpp"

namespace vt {

static std::uint32_t rgb_word(Rgb colour) {
    return std::uint32_t{colour.red} | (std::uint32_t{colour.green} << 8) | (std::uint32_t{colour.blue} << 16);
}

std::size_t GlyphRequestHash::operator()(const GlyphRequest& request) const {
    const std::uint64_t sizes = std::uint64_t{request.cell_width} | (std::uint64_t{request.cell_height} << 16) |
                                (std::uint64_t{request.columns} << 32) | (std::uint64_t{request.rows} << 48);
    // The four parts fill the word without overlap: set in bits 0 to 7, number in 8 to 15,
    // foreground in 16 to 39, background in 40 to 63.
    const std::uint64_t glyph = std::uint64_t{request.charset} | (std::uint64_t{request.character} << 8) |
                                (std::uint64_t{rgb_word(request.foreground)} << 16) |
                                (std::uint64_t{rgb_word(request.background) & 0xFFFFFF} << 40);
    // Bit 32 keeps a present scale that packs to 0 apart from no scale.
    const std::uint64_t scale = request.scale ? (std::uint64_t{1} << 32) | request.scale->packed() : 0;
    std::uint64_t h = sizes;
    for (std::uint64_t part : {glyph, scale}) h = (h ^ part) * 0x9E3779B97F4A7C15ull + (h >> 29);
    return static_cast<std::size_t>(h);
}

}  // namespace vt
