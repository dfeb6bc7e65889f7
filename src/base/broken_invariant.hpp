// Stopping the program when something it carries or builds itself is found
// broken (a built-in font that does not parse, a lock left by a failed
// thread): nothing sensible can follow, so the message goes to standard error
// and the process ends at once with status 101.
#pragma once

#include <string_view>

namespace vt {

[[noreturn]] void stop_on_broken_invariant(std::string_view message);

}  // namespace vt
