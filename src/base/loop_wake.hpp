// The main loop's wake-up call. A loop that sleeps until its input comes or
// its next timer is due is woken early, through one descriptor of the
// process that it waits on beside its input, by a thread that hands it
// something (every channel's send) and by a signal handler.
#pragma once

#include <chrono>
#include <optional>

#include "base/io_error.hpp"

namespace vt {

// The descriptor that becomes readable when the loop is woken: an eventfd
// made on the first call, or -1 when the system refuses one.
int loop_wake_fd();

// Wakes the loop. Safe from any thread and from a signal handler; does
// nothing before loop_wake_fd was first called.
void wake_loop() noexcept;

// Why a wait ended.
enum class WaitEnd { Readable, Woken, TimedOut };

// Waits until `fd` has input (or has been hung up or closed at the other
// end), the loop is woken, or the timeout has passed (none: no limit); a
// negative `fd` waits for the other two alone. A wake-up is taken, so the
// next wait sleeps again. A signal that interrupts the wait counts as a
// wake-up. When the process has no wake-up descriptor, the wait lasts at
// most kWakeFallbackPoll, so that the loop still sees its workers' results.
IoResult<WaitEnd> wait_readable_or_woken(int fd, std::optional<std::chrono::milliseconds> timeout);

inline constexpr std::chrono::milliseconds kWakeFallbackPoll{10};

}  // namespace vt
