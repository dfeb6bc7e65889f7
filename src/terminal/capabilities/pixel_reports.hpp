// The terminal's answers to "\x1b[16t" (cell size) and "\x1b[14t" (text-area
// size), both in pixels. The wire gives the height first; these values hold
// the width first.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vt {

struct CellPixels {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    friend bool operator==(const CellPixels&, const CellPixels&) = default;
};

struct WindowPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const WindowPixels&, const WindowPixels&) = default;
};

// "\x1b[6;" height ";" width "t", both from 1 to 65535.
std::optional<CellPixels> parse_cell_pixels_report(std::string_view sequence);
// "\x1b[4;" height ";" width "t", both 32-bit and not 0.
std::optional<WindowPixels> parse_window_pixels_report(std::string_view sequence);

}  // namespace vt
