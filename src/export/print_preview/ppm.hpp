// The strict reader of the binary PPM (P6) files that pdftoppm writes: a
// header "P6", width, height and maxval 255 separated by white space and
// comments, one white-space byte (or a CR LF pair), then exactly the pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// A raster has at most this many pixels.
inline constexpr std::uint64_t kMaxPpmPixels = 4194304;

struct PpmImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes rgb;  // 3 bytes a pixel, rows top to bottom
};

// Skips white space (tab, line feed, form feed, carriage return, space) and
// comments ("#" where a token could start, to the end of its line) from
// position, and gives the run of other bytes that follows, with position
// just after it; none at the end of the data.
std::optional<std::string_view> next_ppm_token(ByteView bytes, std::size_t& position);

// Reads a P6 file; any fault is the generic error "Invalid or oversized
// preview PPM".
IoResult<PpmImage> parse_ppm(ByteView bytes);

}  // namespace vt
