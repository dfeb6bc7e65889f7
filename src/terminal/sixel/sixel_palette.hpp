// The two sixel palettes: 256 fixed colours (a 6x6x6 cube and a 40-step grey
// ramp) for RGB images, and 16 shades from a background to a foreground
// colour for coverage rasters. Colours are defined in percent.
#pragma once

#include <cstdint>
#include <string>

#include "base/bytes.hpp"
#include "media/graphic/rgb.hpp"

namespace vt {

inline constexpr std::size_t kRgbPaletteSize = 256;
inline constexpr std::size_t kCoveragePaletteSize = 16;
inline constexpr std::uint8_t kGreyRampStart = 216;

// The RGB palette's entry for a pixel: a grey (r = g = b) is on the ramp,
// 216 + (r * 39 + 127) / 255; any other colour is in the cube,
// 36 * r6 + 6 * g6 + b6 with x6 = (x * 5 + 127) / 255.
std::uint8_t rgb_palette_entry(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The entry of every pixel of RGB bytes (three a pixel); a trailing partial
// pixel is ignored.
Bytes sixel_palette_index(ByteView rgb);

// The coverage palette's entry for a coverage byte: (15 * v + 127) / 255.
std::uint8_t coverage_palette_entry(std::uint8_t coverage);

// The colour definitions "#i;2;r;g;b" of every entry in index order.
void append_rgb_palette(std::string& out);
void append_coverage_palette(std::string& out, Rgb foreground, Rgb background);

// The percent values of one entry (red, green, blue), for tests and decoders.
struct PercentColour {
    int red, green, blue;
    friend bool operator==(const PercentColour&, const PercentColour&) = default;
};
PercentColour rgb_palette_colour(std::size_t index);
PercentColour coverage_palette_colour(std::size_t index, Rgb foreground, Rgb background);

}  // namespace vt
