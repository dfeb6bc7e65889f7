// Putting the terminal into the editor's modes and back.
//
// Set-up, in order, each written and flushed before the next: raw mode, the
// alternate screen, line wrap off, bracketed paste on, the mouse modes
// (button-event tracking and SGR reports; written without a flush of their
// own) and the cursor hidden. The keyboard mode comes later, once the
// start-up probe has asked the terminal (see startup_probes.hpp): the kitty
// keyboard protocol's flag 1 (disambiguate escape codes) pushed where the
// terminal knows the protocol, else xterm's modifyOtherKeys in mode 1.
// Only flag 1: with report-event-types some terminals send Backspace, Enter
// and Tab as plain bytes on release as well, which would act twice, and
// with report-all-keys Shift+a arrives as a with Shift. Only mode 1 of
// modifyOtherKeys: mode 2 sends ordinary keys such as Ctrl+S and Shift+a in
// the long form as well.
//
// Restore: every step written whatever failed before it, errors ignored.
// Both keyboard modes are turned off on the way out, whichever was set (a
// fatal signal's bytes are prepared before the probe is answered); each is
// ignored by a terminal without it.
#pragma once

#include <string>

#include "base/io_error.hpp"
#include "terminal/port/terminal_port.hpp"

namespace vt {

inline constexpr std::string_view kKeyboardFlagsPush = "\x1b[>1u";
inline constexpr std::string_view kKeyboardFlagsPop = "\x1b[<1u";
inline constexpr std::string_view kModifyOtherKeysOn = "\x1b[>4;1m";
inline constexpr std::string_view kModifyOtherKeysOff = "\x1b[>4m";
inline constexpr std::string_view kMouseModesOn = "\x1b[?1003l\x1b[?1005l\x1b[?1015l\x1b[?1016l\x1b[?1002h\x1b[?1006h";

// Raw mode and the set-up bytes. A failed raw mode returns at once; a later
// failure restores the terminal first (without the keyboard modes, which
// are not set yet).
IoResult<void> set_up_terminal(TerminalPort& port);

// The restore sequence, each item flushed as it goes, then raw mode left;
// `keyboard`: with the keyboard modes turned off.
void restore_terminal(TerminalPort& port, bool keyboard);

// The restore sequence's bytes in one piece (what a fatal signal writes).
std::string restore_bytes(bool keyboard);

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
