/*
 * Breaks a moment into local calendar fields and prints them zero-padded, dropping the
 * nanoseconds.
 */
#include "base/local_time.hpp"

#include <fmt/format.h>

namespace vt {

std::string local_time_text(const timespec& when) {
    std::tm parts{};
    const std::time_t seconds = when.tv_sec;
    if (::localtime_r(&seconds, &parts) == nullptr) return fmt::format("{} s after the epoch", seconds);
    // tm counts years from 1900 and months from 0.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour, parts.tm_min, parts.tm_sec);
}

}  // namespace vt
