/*
 * Blocks the calling thread for at least the given duration.
 */
#include "terminal/port/terminal_port.hpp"

#include <thread>

namespace vt {

void SteadyClock::sleep_for(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace vt
