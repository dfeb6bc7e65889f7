// One item of terminal input: a key, a mouse report, a paste, a reply to one
// of the program's requests, or a notice for the status line.
#pragma once

#include <expected>
#include <string>
#include <variant>

#include "terminal/capabilities/cursor_position_report.hpp"
#include "terminal/capabilities/kitty_reply.hpp"
#include "terminal/capabilities/pixel_reports.hpp"
#include "terminal/capabilities/probe_reply.hpp"
#include "terminal/input/key_event.hpp"
#include "terminal/objects/object_frame.hpp"

namespace vt {

struct Paste {
    std::string text;  // UTF-8, as pasted
    friend bool operator==(const Paste&, const Paste&) = default;
};

// An OSC 52 reply: the clipboard text, or the display text of its error.
struct ClipboardReply {
    std::expected<std::string, std::string> text;
    friend bool operator==(const ClipboardReply&, const ClipboardReply&) = default;
};

// Whether the terminal reports the clipboard mode 5522 as recognised.
struct ClipboardModeReport {
    bool supported = false;
    friend bool operator==(const ClipboardModeReport&, const ClipboardModeReport&) = default;
};

struct Notice {
    std::string message;
    friend bool operator==(const Notice&, const Notice&) = default;
};

using TerminalInput = std::variant<KeyEvent, MouseEvent, Paste, CellPixels, WindowPixels, CursorPosition, ProbeReply,
                                   KittyReply, ClipboardReply, ObjectFrame, ClipboardModeReport, Notice>;

// A one-line readable form, for diagnostics and tests: "Key Ctrl+Char \"a\"",
// "CellPixels 8x16", "Paste \"hi\"".
std::string describe_input(const TerminalInput& item);

}  // namespace vt
