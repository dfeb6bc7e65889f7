// Whether an external program is installed and runs: started by name
// through PATH with its version flag, as the `doctor` report asks.
#pragma once

#include <chrono>
#include <string>

namespace vt {

// A tool that hangs, or writes without end, must not hold the report up.
inline constexpr std::chrono::seconds kToolCheckLimit{10};

// True exactly when the program started and ended by itself with wait
// status 0. It runs with `version_flag` as its only argument, standard input
// empty and both output streams read and thrown away; past `limit` it is
// killed and counts as missing, like a program that cannot be started, exits
// with another status or is ended by a signal.
bool tool_available(const std::string& program, const std::string& version_flag,
                    std::chrono::milliseconds limit = kToolCheckLimit);

}  // namespace vt
