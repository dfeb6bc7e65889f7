// Signals while the editor runs. Hang-up, terminate, interrupt and quit only
// set a flag and wake the event loop (base/loop_wake.hpp), which tests the
// flag, so the run ends through its ordinary way out; a window-size change
// only wakes the loop, which then reads the new size. Job control's stop
// (SIGTSTP, from a shell or kill) and continue (SIGCONT) are recorded the
// same way: the loop puts the terminal back and stops the process itself
// (stop_process), and after a continue sets the terminal up again. SIGTTIN
// and SIGTTOU keep their default action, so that a process continued in the
// background stops again when it takes the terminal back. Fatal signals (a
// crash, an abort) first put the terminal back, writing only what was
// prepared beforehand (async-signal-safe), and then end the process as the
// signal does.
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

// What the event loop asks: the last watched signal that arrived, if any;
// whether a stop or a continue arrived since it last asked.
class SignalSource {
  public:
    virtual ~SignalSource() = default;
    virtual std::optional<int> pending() = 0;
    // Each gives whether its signal arrived since the last call, and forgets
    // it.
    virtual bool take_stop_request() { return false; }
    virtual bool take_continue() { return false; }
    // Stops the process as SIGTSTP does by default and returns once it has
    // been continued (at once where job control cannot continue it: in a
    // process group without a shell to do so).
    virtual void stop_process() {}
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
    bool take_stop_request() override;
    bool take_continue() override;
    void stop_process() override;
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
