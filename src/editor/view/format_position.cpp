/*
 * Divides a length by the number of 1/7200 inch steps in the chosen unit: 7200 to the inch, 1200
 * to the pica and 100 to the point.
 */
#include "editor/view/format_position.hpp"

#include <fmt/format.h>

namespace vt {

std::string format_position(std::uint8_t unit, double length) {
    switch (unit) {
        case 0: return fmt::format("{:.2f}in", length / 7200.0);
        case 1: return fmt::format("{:.2f}cm", length * 2.54 / 7200.0);
        case 2: return fmt::format("{:.2f}pc", length / 1200.0);
        default: return fmt::format("{:.1f}pt", length / 100.0);
    }
}

}  // namespace vt
