// A 24-bit colour: one byte each of red, green and blue.
#pragma once

#include <cstdint>

namespace vt {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace vt
