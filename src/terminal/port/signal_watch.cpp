#include "terminal/port/signal_watch.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/loop_wake.hpp"

namespace vt {

namespace {

volatile sig_atomic_t g_pending = 0;
// Lock-free, so that the handlers may set them and the loop take them.
std::atomic<bool> g_stop_requested{false};
std::atomic<bool> g_continued{false};
static_assert(std::atomic<bool>::is_always_lock_free);

char g_restore[kEmergencyRestoreLimit];
volatile sig_atomic_t g_restore_length = 0;
termios g_mode{};
volatile sig_atomic_t g_mode_fd = -1;

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct Saved {
    int number;
    struct sigaction action;
};
// The watched signals, the window-size change, the stop and continue, the
// fatal signals.
std::array<Saved, kWatchedSignals.size() + 3 + kFatalSignals.size()> g_saved{};

extern "C" void on_watched_signal(int number) {
    g_pending = number;
    wake_loop();
}

extern "C" void on_window_change(int) { wake_loop(); }

extern "C" void on_stop_request(int) {
    g_stop_requested.store(true);
    wake_loop();
}

extern "C" void on_continue(int) {
    g_continued.store(true);
    wake_loop();
}

extern "C" void on_fatal_signal(int number) {
    const int saved_errno = errno;
    emergency_restore();
    errno = saved_errno;
    // The handler was reset to the default on entry and the signal is not
    // blocked inside it, so this ends the process as the signal would.
    ::raise(number);
}

}  // namespace

std::string_view watched_signal_name(int number) {
    for (const auto& entry : kWatchedSignals) {
        if (entry.number == number) return entry.name;
    }
    return {};
}

SignalWatch::SignalWatch() {
    g_pending = 0;
    // Made before any handler can write to it.
    (void)loop_wake_fd();
    std::size_t slot = 0;
    for (const auto& entry : kWatchedSignals) {
        struct sigaction action {};
        action.sa_handler = on_watched_signal;
        sigemptyset(&action.sa_mask);
        g_saved[slot].number = entry.number;
        ::sigaction(entry.number, &action, &g_saved[slot].action);
        ++slot;
    }
    g_stop_requested.store(false);
    g_continued.store(false);
    const std::array<std::pair<int, void (*)(int)>, 3> waking{{
        {SIGWINCH, on_window_change},
        {SIGTSTP, on_stop_request},
        {SIGCONT, on_continue},
    }};
    for (const auto& [number, handler] : waking) {
        struct sigaction action {};
        action.sa_handler = handler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        g_saved[slot].number = number;
        ::sigaction(number, &action, &g_saved[slot].action);
        ++slot;
    }
    for (int number : kFatalSignals) {
        struct sigaction action {};
        action.sa_handler = on_fatal_signal;
        action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
        sigemptyset(&action.sa_mask);
        g_saved[slot].number = number;
        ::sigaction(number, &action, &g_saved[slot].action);
        ++slot;
    }
}

SignalWatch::~SignalWatch() {
    for (const auto& saved : g_saved) ::sigaction(saved.number, &saved.action, nullptr);
    set_emergency_restore({});
}

std::optional<int> SignalWatch::pending() {
    const int number = g_pending;
    if (number == 0) return std::nullopt;
    return number;
}

bool SignalWatch::take_stop_request() { return g_stop_requested.exchange(false); }

bool SignalWatch::take_continue() { return g_continued.exchange(false); }

void SignalWatch::stop_process() {
    // SIGTSTP at its default action, raised with the signal unblocked: the
    // whole process stops here until it is continued. The kernel drops it
    // in an orphaned process group, where nothing would continue it.
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction watching {};
    ::sigaction(SIGTSTP, &stop, &watching);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    sigset_t previous;
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, &previous);
    ::raise(SIGTSTP);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::sigaction(SIGTSTP, &watching, nullptr);
}

void set_emergency_restore(std::string_view bytes) {
    g_restore_length = 0;
    const std::size_t length = std::min(bytes.size(), kEmergencyRestoreLimit);
    if (length > 0) std::memcpy(g_restore, bytes.data(), length);
    g_restore_length = static_cast<sig_atomic_t>(length);
}

void remember_terminal_mode(int fd, const termios& mode) {
    g_mode_fd = -1;
    g_mode = mode;
    g_mode_fd = fd;
}

void forget_terminal_mode() { g_mode_fd = -1; }

void emergency_restore() {
    const auto length = static_cast<std::size_t>(g_restore_length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(STDOUT_FILENO, g_restore + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (g_mode_fd >= 0) ::tcsetattr(g_mode_fd, TCSANOW, &g_mode);
}

}  // namespace vt
