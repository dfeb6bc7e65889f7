/*
 * Builds an OSC 66 sequence from a checked, display-safe copy of the text and writes it to a
 * stream. A refusal by the builder is returned before anything is written.
 */
#include "terminal/text_sizing/sized_text.hpp"

#include <fmt/format.h>

#include "base/text_display.hpp"
#include "base/write_fd.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

void push_display_safe(std::string_view text, std::string& out) { out += display_safe(text); }

IoResult<std::string> sized_text_sequence(TextScale scale, std::string_view text, std::uint8_t width) {
    if (text.size() > kSizedTextMaxBytes || width < 1 || width > kSizedTextMaxWidth) {
        return std::unexpected(IoError::invalid_input(std::string(kSizedTextInvalidText)));
    }
    std::string safe;
    push_display_safe(text, safe);
    // The copy can outgrow the text: a C0 control is one byte, but its Control Picture takes three
    // in UTF-8, so 1366 of them become 4098 bytes and are refused.
    if (safe.size() > kSizedTextMaxBytes) {
        return std::unexpected(IoError::invalid_input(std::string(kSizedTextTooLongText)));
    }
    // The copy holds no raw ESC, so the text cannot end the sequence early.
    return fmt::format("\x1b]66;s={}:n={}:d={}:v={}:h=0:w={};{}\x1b\\", scale.scale, scale.numerator, scale.denominator,
                       scale.vertical, width, safe);
}

IoResult<void> write_sized_text(TextScale scale, std::FILE* out, std::string_view text, std::uint8_t width) {
    auto sequence = sized_text_sequence(scale, text, width);
    if (!sequence) return std::unexpected(std::move(sequence.error()));
    return write_to_stream(out, tmux_wrap(*sequence), false);
}

}  // namespace vt
