// A moment as the user reads it: the local date and time to the second.
#pragma once

#include <ctime>
#include <string>

namespace vt {

// "YYYY-MM-DD HH:MM:SS" in the local time zone.
std::string local_time_text(const timespec& when);

}  // namespace vt
