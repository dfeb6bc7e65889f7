/*
 * Sorts a terminal sequence into one of three probe answers by its opening and its last byte. A
 * sequence that matches a form but has bad contents gives none at once, without trying the other
 * forms.
 */
#include "terminal/capabilities/probe_reply.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "terminal/capabilities/kitty_reply.hpp"
#include "terminal/capabilities/reply_params.hpp"

namespace vt {

std::optional<ProbeReply> parse_probe_reply(std::string_view sequence) {
    if (sequence.starts_with("\x1b_G")) {
        auto answer = read_kitty_answer(sequence);
        if (!answer || answer->image_id != kKittyProbeImageId) return std::nullopt;
        return ProbeReply{ProbeReplyKind::KittyQuery, answer->message == "OK"};
    }
    // More than four bytes means at least one digit: "\x1b[?u" alone is refused.
    if (sequence.size() > 4 && sequence.starts_with("\x1b[?") && sequence.ends_with('u')) {
        const std::string_view flags = sequence.substr(3, sequence.size() - 4);
        // Only the digits are checked; their value is not used, so it cannot overflow.
        if (!std::all_of(flags.begin(), flags.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
        return ProbeReply{ProbeReplyKind::KeyboardFlags, true};
    }
    if (sequence.size() > 3 && sequence.starts_with("\x1b[?") && sequence.ends_with('c')) {
        const std::string_view text = sequence.substr(3, sequence.size() - 4);
        if (!is_valid_utf8(text)) return std::nullopt;
        auto numbers = parse_u16_params(text);
        if (!numbers) return std::nullopt;
        // Skipping the first number is valid because a parsed list holds at least one. "62;4"
        // reports sixel, a lone "4" does not.
        const bool sixel = std::find(numbers->begin() + 1, numbers->end(), 4) != numbers->end();
        return ProbeReply{ProbeReplyKind::DeviceAttributes, sixel};
    }
    return std::nullopt;
}

}  // namespace vt
