/*
 * Rounds in fixed notation first and trims the text afterwards, so no zero is dropped before
 * rounding is settled.
 */
#include "base/format_trimmed.hpp"

#include <fmt/format.h>

namespace vt {

std::string format_trimmed(double value, unsigned decimals) {
    if (decimals < 1) decimals = 1;
    std::string text = fmt::format("{:.{}f}", value, decimals);
    // Infinity and NaN have no point and stay whole.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

}  // namespace vt
