// Workers the editor carries on without when they cannot be started (no
// memory for a thread's stack, no threads left): named on the status line
// and tried again, never the end of the session.
#pragma once

#include <string>
#include <string_view>

#include "base/io_error.hpp"

namespace vt {

inline constexpr std::string_view kRecoveryWorker = "recovery snapshot worker";
inline constexpr std::string_view kSaveCheckWorker = "save check worker";

// "Cannot start {worker}: {error}".
std::string worker_start_failure(std::string_view worker, const IoError& error);

}  // namespace vt
