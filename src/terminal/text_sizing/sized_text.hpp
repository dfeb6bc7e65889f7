// OSC 66 sized text: "\x1b]66;s=:n=:d=:v=:h=0:w=;" text "\x1b\\", and the
// display-safe copy every text drawn on the terminal goes through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/io_error.hpp"
#include "terminal/text_sizing/text_scale.hpp"

namespace vt {

inline constexpr std::size_t kSizedTextMaxBytes = 4096;
inline constexpr std::uint8_t kSizedTextMaxWidth = 7;
inline constexpr std::string_view kSizedTextInvalidText = "invalid OSC 66 text width/length";
inline constexpr std::string_view kSizedTextTooLongText = "sanitized OSC 66 text exceeds length limit";

// Appends the text to out with C0 controls as Control Pictures (U+2400 plus
// the code) and DEL and C1 controls as U+FFFD (display_safe's mapping).
void push_display_safe(std::string_view text, std::string& out);

// The sequence that shows the text over `width` cells, all six keys always
// written. Refused, kind InvalidInput: a text above 4096 bytes or a width
// outside 1 to 7 ("invalid OSC 66 text width/length"), and then a
// display-safe copy above 4096 bytes ("sanitized OSC 66 text exceeds length
// limit").
IoResult<std::string> sized_text_sequence(TextScale scale, std::string_view text, std::uint8_t width);

// Writes that sequence, through tmux_wrap, to the stream (standard output);
// nothing is written for a refused text, and a write error is returned.
IoResult<void> write_sized_text(TextScale scale, std::FILE* out, std::string_view text, std::uint8_t width);

}  // namespace vt
