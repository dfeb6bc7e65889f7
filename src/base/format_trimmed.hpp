// Numbers with a fixed count of decimals, then trailing zeros dropped: the
// lengths written into LaTeX, the inches, points and spacings of Reveal Codes.
#pragma once

#include <string>

namespace vt {

// The value with exactly `decimals` digits after the point (correctly
// rounded), trailing zeros and then a trailing point removed; "-0" becomes
// "0". 1.5 gives "1.5", 1.0 gives "1", -0.000001 with 5 decimals gives "0".
std::string format_trimmed(double value, unsigned decimals = 5);

}  // namespace vt
