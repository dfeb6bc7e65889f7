// What tmux does to the editor's keys: after an ESC, tmux waits its
// escape-time for more, and an Esc followed within that time by another key
// reaches the program inside as that key with Alt (Esc, then F7, becomes
// Alt-F7, Columns/Table). The `doctor` report asks the tmux server that the
// TMUX variable names (tmux's own client finds it there) for its
// escape-time.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// An escape-time no longer than this keeps Esc and the next key apart as a
// person types them.
inline constexpr std::chrono::milliseconds kShortEscapeTime{50};
inline constexpr std::chrono::seconds kTmuxQueryLimit{5};
inline constexpr std::string_view kEscapeTimeAdvice =
    "Esc and a key typed within it reach the editor as one Alt key; set -sg escape-time 10 in ~/.tmux.conf";

// The escape-time in milliseconds from what `tmux show-options -sv
// escape-time` printed: one decimal number and a line feed; none otherwise.
std::optional<unsigned> parse_escape_time(std::string_view output);

// The report's value: "{} ms", with the advice behind a semicolon when it is
// longer than kShortEscapeTime, or "unavailable ({})" with the reason tmux
// could not be asked or its answer read.
std::string tmux_escape_time_text();

}  // namespace vt
