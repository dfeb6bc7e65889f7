/*
 * Other threads and signal handlers add to one process-wide eventfd, which the main loop polls
 * beside its input. The descriptor is made once and kept in an atomic, so wake_loop reads it
 * without a lock; -1 means not made yet or refused. A wait drains the counter, so many wake-ups
 * before it end just one wait.
 */
#include "base/loop_wake.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <mutex>

namespace vt {

namespace {

std::atomic<int> g_wake_fd{-1};
std::once_flag g_wake_made;

// Empties the eventfd: one read takes every wake-up counted so far.
void take_wake_ups(int fd) {
    std::uint64_t count = 0;
    while (::read(fd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

int poll_timeout(std::optional<std::chrono::milliseconds> timeout, bool can_be_woken) {
    std::optional<std::chrono::milliseconds> limit = timeout;
    // With no descriptor nothing can cut the sleep short, so a missing or longer limit shrinks to
    // the fallback; a shorter one stays.
    if (!can_be_woken && (!limit || *limit > kWakeFallbackPoll)) limit = kWakeFallbackPoll;
    if (!limit) return -1;
    if (limit->count() <= 0) return 0;
    return static_cast<int>(std::min<std::chrono::milliseconds::rep>(limit->count(), INT_MAX));
}

}  // namespace

int loop_wake_fd() {
    std::call_once(g_wake_made, [] { g_wake_fd.store(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)); });
    return g_wake_fd.load();
}

void wake_loop() noexcept {
    const int fd = g_wake_fd.load();
    if (fd < 0) return;
    // A signal handler may run between a failed call and the reading of its errno, so the value is
    // put back afterwards.
    const int saved_errno = errno;
    const std::uint64_t one = 1;
    // A full counter (never in practice) already wakes the loop.
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    errno = saved_errno;
}

IoResult<WaitEnd> wait_readable_or_woken(int fd, std::optional<std::chrono::milliseconds> timeout) {
    const int wake = loop_wake_fd();
    pollfd watched[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready = ::poll(watched, 2, poll_timeout(timeout, wake >= 0));
    if (ready < 0) {
        if (errno == EINTR) return WaitEnd::Woken;
        return std::unexpected(IoError::last_os_error());
    }
    // Drained even when input is ready as well, so a Readable result may have used up a wake-up.
    if (wake >= 0 && (watched[1].revents & POLLIN) != 0) take_wake_ups(wake);
    if (fd >= 0 && watched[0].revents != 0) return WaitEnd::Readable;
    if (wake >= 0 && watched[1].revents != 0) return WaitEnd::Woken;
    return WaitEnd::TimedOut;
}

}  // namespace vt
