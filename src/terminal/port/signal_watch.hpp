// Signals while the editor runs. Hang-up, terminate, interrupt and quit only
// set a flag and wake the event loop (base/loop_wake.hpp), which tests the
// flag, so the run ends through its ordinary way out; a window-size change
// only wakes the loop, which then reads the new size. Fatal signals (a crash, an abort) first put the terminal back,
// writing only what was prepared beforehand (async-signal-safe), and then
// end the process as the signal does.
#pragma once

#include <termios.h>

#include <array>
#include <csignal>
#include <optional>
#include <string_view>

namespace vt {

struct SignalName {
    int number;
    std::string_view name;
};

// The signals that end the run through the loop, with their names.
inline constexpr std::array<SignalName, 4> kWatchedSignals{{
    {SIGHUP, "SIGHUP"},
    {SIGTERM, "SIGTERM"},
    {SIGINT, "SIGINT"},
    {SIGQUIT, "SIGQUIT"},
}};

// "SIGHUP" and the like for a watched signal; "signal {n}" is the caller's
// business for the others, which give the empty text.
std::string_view watched_signal_name(int number);

// What the event loop asks: the last watched signal that arrived, if any.
class SignalSource {
  public:
    virtual ~SignalSource() = default;
    virtual std::optional<int> pending() = 0;
};

// Installs the handlers for its lifetime and puts the previous ones back
// when it goes away. One at a time in a process.
class SignalWatch final : public SignalSource {
  public:
    SignalWatch();
    ~SignalWatch() override;
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;
    std::optional<int> pending() override;
};

// The most bytes a fatal signal writes.
inline constexpr std::size_t kEmergencyRestoreLimit = 512;

// The bytes a fatal signal writes to standard output (cut at the limit);
// empty: nothing.
void set_emergency_restore(std::string_view bytes);
// The terminal mode a fatal signal puts back on the descriptor.
void remember_terminal_mode(int fd, const termios& mode);
void forget_terminal_mode();

// What a fatal signal does for the terminal, callable from a handler.
void emergency_restore();

}  // namespace vt
