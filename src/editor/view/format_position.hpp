// A length on the page, in 1/7200 inch, shown in the chosen unit with fixed
// decimals: 7200 shows as 1.00in, 2.54cm, 6.00pc or 72.0pt.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

// 0 inches, 1 centimetres, 2 picas, 3 points; any other value shows points.
std::string format_position(std::uint8_t unit, double length);

}  // namespace vt
