#include "base/byte_size_text.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace vt {

std::string byte_size_text(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} {}", bytes, bytes == 1 ? "byte" : "bytes");
    constexpr std::array<std::string_view, 4> kUnits{"KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Rounding to one decimal must not show 1024.0 of a unit.
    while (unit + 1 < kUnits.size() && value >= 1024 - 0.05) {
        value /= 1024;
        ++unit;
    }
    return fmt::format("{:.1f} {}", value, kUnits[unit]);
}

}  // namespace vt
