// The terminal's clipboard from the editor: copying sends the text with
// OSC 52; pasting asks the terminal with an OSC 52 query. Text that arrives
// goes to the mode's paste (`apply_clipboard_reply`, editor/commands).
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "terminal/input/input_parser.hpp"

namespace vt {

struct EditorState;

// The most text one copy sends.
inline constexpr std::size_t kOsc52CopyLimit = 1'000'000;
inline constexpr std::string_view kOsc52Query = "\x1b]52;c;?\x1b\\";
inline constexpr std::string_view kWaitingForClipboard = "Waiting for OSC clipboard reply";

// Queues the copy of the marked block (or of the whole document) for the
// terminal; gives the refusal's text for a text over the limit.
std::expected<void, std::string> copy_via_osc52(EditorState& state);

// The Copy command: the copy through OSC 52 (its refusal as the status),
// and the marked block into the block buffer.
void copy_command(EditorState& state);

inline constexpr std::chrono::seconds kClipboardReplyWait{3};

// Queues the clipboard query for the terminal.
void request_clipboard_paste(EditorState& state);
// The query has gone out: the wait for its reply starts.
void clipboard_query_sent(EditorState& state, InputInstant now);

}  // namespace vt
