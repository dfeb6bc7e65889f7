// Putting the terminal into the editor's modes and back.
//
// Set-up, in order, each written and flushed before the next: raw mode, the
// alternate screen, line wrap off, bracketed paste on, the mouse modes
// (button-event tracking and SGR reports; written without a flush of their
// own), the cursor hidden, and the keyboard protocol's flag 1 (disambiguate
// escape codes) pushed. Only flag 1: with report-event-types some terminals
// send Backspace, Enter and Tab as plain bytes on release as well, which
// would act twice, and with report-all-keys Shift+a arrives as a with Shift.
//
// Restore: every step written whatever failed before it, errors ignored.
#pragma once

#include <string>

#include "base/io_error.hpp"
#include "terminal/port/terminal_port.hpp"

namespace vt {

inline constexpr std::string_view kKeyboardFlagsPush = "\x1b[>1u";
inline constexpr std::string_view kKeyboardFlagsPop = "\x1b[<1u";
inline constexpr std::string_view kMouseModesOn = "\x1b[?1003l\x1b[?1005l\x1b[?1015l\x1b[?1016l\x1b[?1002h\x1b[?1006h";

// Raw mode and the set-up bytes. A failed raw mode returns at once; a later
// failure restores the terminal first (with the flags popped when the push
// itself failed: its attempt counts).
IoResult<void> set_up_terminal(TerminalPort& port);

// The restore sequence, each item flushed as it goes, then raw mode left.
void restore_terminal(TerminalPort& port, bool pushed);

// The restore sequence's bytes in one piece (what a fatal signal writes).
std::string restore_bytes(bool pushed);

// Restores the terminal when it goes away, on every way out.
class TerminalGuard {
  public:
    explicit TerminalGuard(TerminalPort& port) : port_(port) {}
    ~TerminalGuard() { restore_terminal(port_, true); }
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;

  private:
    TerminalPort& port_;
};

}  // namespace vt
