// What the editor run uses from outside itself: the terminal, the clock and
// the signals. The program passes the real ones; tests pass a scripted
// terminal, a clock they move and signals they raise.
#pragma once

#include "terminal/port/signal_watch.hpp"
#include "terminal/port/terminal_port.hpp"

namespace vt {

// Signals for a run without handlers: none ever arrives.
class NoSignals final : public SignalSource {
  public:
    std::optional<int> pending() override { return std::nullopt; }
};

struct EditorPlatform {
    TerminalPort& port;
    Clock& clock;
    SignalSource& signals;
    // Whether the process may keep bytes for a fatal signal to write to
    // standard output (only when that is the terminal).
    bool emergency_restore = false;
    // Whether the process ends right after the run (the program itself, not
    // a test): the state's large parts are then left to the process exit.
    bool process_ends_after = false;
};

}  // namespace vt
