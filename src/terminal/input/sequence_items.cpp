/*
 * Turns one complete sequence into a TerminalInput by trying recognisers in turn. Control strings
 * and control sequences have separate entry points, and a tmux passthrough is unwrapped and handed
 * to a third that accepts replies of both sorts. Since the first match wins, moving a recogniser
 * changes the result for any sequence that two of them accept.
 */
#include "terminal/input/sequence_items.hpp"

#include "terminal/capabilities/clipboard_mode_report.hpp"
#include "terminal/input/csi_key.hpp"
#include "terminal/input/mouse_report.hpp"
#include "terminal/objects/osc52.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

// A failed parse still yields an item: the error's message travels in the ClipboardReply, so the
// failure is reported and not dropped.
static TerminalInput clipboard_reply(std::string_view control_string) {
    auto text = parse_osc52_reply(control_string, kOsc52TextLimit);
    if (!text) return ClipboardReply{std::unexpected(text.error().message())};
    return ClipboardReply{std::move(*text)};
}

std::optional<TerminalInput> control_string_item(std::string_view control_string) {
    if (control_string.starts_with("\x1b]52;")) return clipboard_reply(control_string);
    // *frame is an lvalue, so without std::move the return would copy the frame.
    if (auto frame = parse_object_frame(control_string)) return std::move(*frame);
    if (auto reply = parse_probe_reply(control_string)) return *reply;
    if (auto reply = parse_kitty_reply(control_string)) return std::move(*reply);
    // Only one level is unwrapped, as passthrough_item does not look for another tmux introducer.
    if (control_string.starts_with("\x1bPtmux;")) return passthrough_item(tmux_unwrap(control_string));
    return std::nullopt;
}

std::optional<TerminalInput> passthrough_item(std::string_view inner) {
    if (inner.starts_with("\x1b]52;")) return clipboard_reply(inner);
    if (auto frame = parse_object_frame(inner)) return std::move(*frame);
    if (auto report = parse_clipboard_mode_report(inner)) return ClipboardModeReport{*report};
    if (auto cell = parse_cell_pixels_report(inner)) return *cell;
    if (auto window = parse_window_pixels_report(inner)) return *window;
    if (auto reply = parse_probe_reply(inner)) return *reply;
    if (auto reply = parse_kitty_reply(inner)) return std::move(*reply);
    if (auto position = parse_cursor_position_report(inner)) return *position;
    if (auto mouse = parse_mouse_report(inner)) return *mouse;
    return std::nullopt;
}

std::optional<TerminalInput> control_sequence_item(std::string_view sequence) {
    if (auto report = parse_clipboard_mode_report(sequence)) return ClipboardModeReport{*report};
    if (auto cell = parse_cell_pixels_report(sequence)) return *cell;
    if (auto window = parse_window_pixels_report(sequence)) return *window;
    if (auto reply = parse_probe_reply(sequence)) return *reply;
    if (auto position = parse_cursor_position_report(sequence)) return *position;
    if (auto mouse = parse_mouse_report(sequence)) return *mouse;
    // Tried last, so that a sequence which also reads as a report is not taken for a key press.
    if (auto key = parse_csi_key(sequence)) return *key;
    return std::nullopt;
}

}  // namespace vt
