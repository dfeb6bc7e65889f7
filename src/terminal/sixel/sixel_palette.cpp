/*
 * Maps pixels to palette entries and writes the colours those entries stand for, in integer
 * arithmetic throughout. The entry functions and the colour functions are two halves of one
 * mapping: a change to the levels, the ramp or the shade count in one needs the same change in the
 * other, or pixels show the wrong colour. The channel tables are built at compile time, so an RGB
 * pixel costs only lookups.
 */
#include "terminal/sixel/sixel_palette.hpp"

#include <array>

#include <fmt/format.h>

namespace vt {

namespace {

// Adding 127 rounds to the nearest of six levels: 25 gives 252 / 255 = 0, 26 gives 257 / 255 = 1.
constexpr std::array<std::uint8_t, 256> kCubeLevel = [] {
    std::array<std::uint8_t, 256> levels{};
    for (unsigned x = 0; x < 256; ++x) levels[x] = static_cast<std::uint8_t>((x * 5 + 127) / 255);
    return levels;
}();

// Runs from 216 for 0 to 216 + 39 = 255 for 255, so the ramp just fits a byte.
constexpr std::array<std::uint8_t, 256> kGreyEntry = [] {
    std::array<std::uint8_t, 256> entries{};
    for (unsigned x = 0; x < 256; ++x) entries[x] = static_cast<std::uint8_t>(kGreyRampStart + (x * 39 + 127) / 255);
    return entries;
}();

// One channel of a coverage shade: the blend B + (F - B) * k / 15 in percent
// of 255, rounded. F is below B for dark ink on a light background, so the
// sum is signed.
int coverage_percent(std::uint8_t background, std::uint8_t foreground, std::size_t k) {
    const int step = static_cast<int>(k) * (int{foreground} - int{background}) * 100;
    // 3825 is 15 * 255 and 1912 half of it. For k up to 15 the sum is not negative, so the
    // division rounds to nearest: 255 to 0 at k = 5 gives 256912 / 3825 = 67.
    return (int{background} * 1500 + 1912 + step) / 3825;
}

void append_colour(std::string& out, std::size_t index, PercentColour colour) {
    fmt::format_to(std::back_inserter(out), "#{};2;{};{};{}", index, colour.red, colour.green, colour.blue);
}

}  // namespace

std::uint8_t rgb_palette_entry(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (red == green && green == blue) return kGreyEntry[red];
    // The largest cube entry is 180 + 30 + 5 = 215, just below the ramp.
    return static_cast<std::uint8_t>(36 * kCubeLevel[red] + 6 * kCubeLevel[green] + kCubeLevel[blue]);
}

Bytes sixel_palette_index(ByteView rgb) {
    Bytes entries(rgb.size() / 3);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = rgb_palette_entry(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    }
    return entries;
}

std::uint8_t coverage_palette_entry(std::uint8_t coverage) {
    return static_cast<std::uint8_t>((15 * unsigned{coverage} + 127) / 255);
}

PercentColour rgb_palette_colour(std::size_t index) {
    if (index >= kGreyRampStart) {
        // This is 100 * (index - 216) / 39 rounded, with 21581 = 21600 - 19: entry 216 gives 0,
        // 255 gives 3919 / 39 = 100.
        const int grey = (100 * static_cast<int>(index) - 21581) / 39;
        return {grey, grey, grey};
    }
    const int i = static_cast<int>(index);
    // Undoes 36 * r + 6 * g + b, each level being 20 percent: entry 180 gives 100, 0, 0.
    return {(i / 36) * 20, ((i / 6) % 6) * 20, (i % 6) * 20};
}

PercentColour coverage_palette_colour(std::size_t index, Rgb foreground, Rgb background) {
    return {coverage_percent(background.red, foreground.red, index),
            coverage_percent(background.green, foreground.green, index),
            coverage_percent(background.blue, foreground.blue, index)};
}

void append_rgb_palette(std::string& out) {
    for (std::size_t i = 0; i < kRgbPaletteSize; ++i) append_colour(out, i, rgb_palette_colour(i));
}

void append_coverage_palette(std::string& out, Rgb foreground, Rgb background) {
    for (std::size_t i = 0; i < kCoveragePaletteSize; ++i) {
        append_colour(out, i, coverage_palette_colour(i, foreground, background));
    }
}

}  // namespace vt
