// A broken invariant on the main thread (a worker thread that cannot be
// started, say): the program stops with the message on standard error and
// an exit status other than 1, after the owners on the stack (the
// terminal's guard among them) have been unwound.
#pragma once

#include <stdexcept>
#include <string>

namespace vt {

class FatalError : public std::runtime_error {
  public:
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

// The exit status of a run stopped by a FatalError.
inline constexpr int kFatalExitStatus = 2;

}  // namespace vt
