/*
 * Builds whole sixel images as text and frames a payload for drawing at a cell. Both encoders
 * check the sides and the byte count first, because append_sixel_bands reads width * height
 * entries without a check of its own. They then map pixels to entries and append the start, the
 * palette, the bands and the end in that order; the palette must be the one the entries were made
 * for.
 */
#include "terminal/sixel/sixel_image.hpp"

#include <fmt/format.h>

#include "terminal/sixel/sixel_body.hpp"
#include "terminal/sixel/sixel_palette.hpp"

namespace vt {

namespace {

constexpr std::string_view kSixelEnd = "\x1b\\";

std::string sixel_start(std::uint32_t width, std::uint32_t height, std::size_t pixels) {
    std::string out;
    // Roughly what a busy picture takes: the palette and a few bytes for
    // every column of every band.
    out.reserve(8192 + pixels / 2);
    fmt::format_to(std::back_inserter(out), "\x1bP7;1;0q\"1;1;{};{}", width, height);
    return out;
}

bool pixels_match(std::size_t byte_count, std::uint64_t pixels, std::uint64_t bytes_per_pixel) {
    // Both factors are below 2^32, so neither product can overflow 64 bits.
    return byte_count == pixels * bytes_per_pixel;
}

}  // namespace

IoResult<std::string> encode_rgb_sixel(ByteView rgb, std::uint32_t width, std::uint32_t height) {
    // Widened before multiplying: 65536 * 65536 would wrap to 0 in 32 bits, and the sides are not
    // yet checked here.
    const std::uint64_t pixels = std::uint64_t{width} * height;
    // The side limits come before pixels_match, so it multiplies at most 2048 * 2048 pixels by 3.
    if (width < 1 || width > kRgbSixelMaxSide || height < 1 || height > kRgbSixelMaxSide ||
        !pixels_match(rgb.size(), pixels, 3)) {
        return std::unexpected(IoError::other(std::string(kInvalidRgbSixelText)));
    }
    const Bytes entries = sixel_palette_index(rgb);
    std::string out = sixel_start(width, height, entries.size());
    append_rgb_palette(out);
    append_sixel_bands(out, entries, width, height);
    out += kSixelEnd;
    return out;
}

IoResult<std::string> encode_coverage_sixel(ByteView coverage, std::uint32_t width, std::uint32_t height,
                                            Rgb foreground, Rgb background) {
    const std::uint64_t pixels = std::uint64_t{width} * height;
    // The pixel limit is separate from the sides: 8192 by 1024 just fits, 8192 by 1025 does not.
    if (width < 1 || width > kCoverageSixelMaxSide || height < 1 || height > kCoverageSixelMaxSide ||
        pixels > kCoverageSixelMaxPixels || !pixels_match(coverage.size(), pixels, 1)) {
        return std::unexpected(IoError::other(std::string(kInvalidSixelRasterText)));
    }
    Bytes entries(coverage.size());
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = coverage_palette_entry(coverage[i]);
    std::string out = sixel_start(width, height, entries.size());
    append_coverage_palette(out, foreground, background);
    append_sixel_bands(out, entries, width, height);
    out += kSixelEnd;
    return out;
}

std::string cursor_payload(std::string_view payload, std::uint16_t column, std::uint16_t row) {
    // The literals are split after "\x1b" because a hex escape would take the following 7 or 8 as
    // a further digit. The move is 1-based with the row first: column 4, row 0 gives "1;5".
    std::string out = fmt::format(
        "\x1b"
        "7\x1b[?80s\x1b[?80l\x1b[{};{}H",
        int{row} + 1, int{column} + 1);
    out += payload;
    out +=
        "\x1b[?80r\x1b"
        "8";
    return out;
}

}  // namespace vt
