#include "terminal/port/signal_watch.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/loop_wake.hpp"

namespace vt {

namespace {

volatile sig_atomic_t g_pending = 0;

char g_restore[kEmergencyRestoreLimit];
volatile sig_atomic_t g_restore_length = 0;
termios g_mode{};
volatile sig_atomic_t g_mode_fd = -1;

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct Saved {
    int number;
    struct sigaction action;
};
std::array<Saved, kWatchedSignals.size() + kFatalSignals.size() + 1> g_saved{};

extern "C" void on_watched_signal(int number) {
    g_pending = number;
    wake_loop();
}

extern "C" void on_window_change(int) { wake_loop(); }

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
    {
        struct sigaction action {};
        action.sa_handler = on_window_change;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        g_saved[slot].number = SIGWINCH;
        ::sigaction(SIGWINCH, &action, &g_saved[slot].action);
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
