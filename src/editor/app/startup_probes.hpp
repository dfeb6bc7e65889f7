// The capability probes the event loop sends before its first pass, and how
// their answers are taken and resolved: the OSC 66 probe (three cursor
// reports around two sized blanks), the graphics probe (a kitty query and
// the device attributes), the keyboard probe, the pixel sizes, and the
// clipboard-mode question with the drag-and-drop announcement.
//
// The keyboard probe asks for the kitty keyboard flags ("\x1b[?u") just
// before the device attributes, which every terminal answers: a terminal
// that knows the kitty protocol answers the flags first. Its answer pushes
// the kitty flag 1; attributes with no flags before them send xterm's
// modifyOtherKeys request in mode 1 instead, never both; no answer before
// the deadline leaves the keys as they are. The keyboard probe is never
// wrapped for the tmux passthrough: keys come from tmux itself. With the
// passthrough on, the graphics probe's own attributes query is wrapped and
// goes after the keyboard probe, whose answer from tmux comes first.
#pragma once

#include <chrono>

#include "editor/model/terminal_facts.hpp"
#include "terminal/port/terminal_port.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kTextSizingProbe =
    "\x1b"
    "7\x1b[H\x1b[?6n\x1b]66;w=2; \a\x1b[?6n\x1b]66;s=2; \a\x1b[?6n\x1b[2J\x1b"
    "8";
inline constexpr std::string_view kGraphicsQuery = "\x1b_Gi=1464860673,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr std::string_view kGraphicsProbe = "\x1b_Gi=1464860673,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";
inline constexpr std::string_view kKeyboardProbe = "\x1b[?u\x1b[c";
inline constexpr std::string_view kPixelQueries = "\x1b[16t\x1b[14t";
inline constexpr std::string_view kClipboardQueries = "\x1b[?5522$p\x1b]72;t=q:i=22100\x1b\\";

inline constexpr std::chrono::seconds kGraphicsProbeWait{1};
inline constexpr std::chrono::seconds kTextSizingProbeWait{2};
inline constexpr std::chrono::seconds kKeyboardProbeWait{5};

// Sends the probes (each through the tmux passthrough when asked for) and
// starts the OSC 66 probe's wait; a failed write or flush is returned.
IoResult<void> send_startup_probes(EditorState& state, TerminalPort& port, InputInstant now);

// Takes an answer to the graphics or keyboard probe while it runs.
void take_probe_reply(TerminalFacts& facts, const ProbeReply& reply);

// Sets the keyboard mode the terminal's answer chose (the kitty flags
// pushed, or modifyOtherKeys turned on), or gives the probe up at its
// deadline; true when it did. A failed write or flush is returned.
IoResult<bool> resolve_keyboard_probe(TerminalFacts& facts, TerminalPort& port, InputInstant now);

// Stores a cursor report while the OSC 66 probe has not passed its deadline
// and holds fewer than 3.
void record_cursor_report(TextSizingProbe& probe, CursorPosition position, InputInstant now);

// Resolves the graphics probe when its answers allow or its deadline has
// passed; true when it did (the status names the backend, unless it holds
// a warning found at start).
bool resolve_graphics_probe(EditorState& state, InputInstant now);

// Resolves the OSC 66 probe: three reports at columns 1, 3 and 5 of row 1
// switch sized text on, three others or the deadline leave it off; true
// when it did.
bool resolve_text_sizing_probe(EditorState& state, InputInstant now);

}  // namespace vt
