/*
 * Splits a kitty graphics answer into image id and message. read_kitty_answer checks the frame and
 * finds the id; parse_kitty_reply adds limits on length and characters and copies the message.
 */
#include "terminal/capabilities/kitty_reply.hpp"

#include "base/decimal.hpp"
#include "base/utf8.hpp"

namespace vt {

static constexpr std::size_t kKittyReplyMaxBytes = 1029;

// The message is a view into sequence, so it is valid only as long as the caller's bytes.
std::optional<KittyAnswer> read_kitty_answer(std::string_view sequence) {
    if (sequence.size() < 5 || !sequence.starts_with("\x1b_G") || !sequence.ends_with("\x1b\\")) return std::nullopt;
    const std::string_view text = sequence.substr(3, sequence.size() - 5);
    if (!is_valid_utf8(text)) return std::nullopt;
    const auto separator = text.find(';');
    if (separator == std::string_view::npos) return std::nullopt;
    std::string_view keys = text.substr(0, separator);
    while (true) {
        const auto comma = keys.find(',');
        // Without a comma the count is npos, which takes the rest as the last key.
        const std::string_view key = keys.substr(0, comma);
        if (key.starts_with("i=")) {
            auto id = parse_unsigned_decimal<std::uint32_t>(key.substr(2));
            // A bad number in the first "i=" key ends the search; later keys are not tried.
            if (!id) return std::nullopt;
            return KittyAnswer{*id, text.substr(separator + 1)};
        }
        if (comma == std::string_view::npos) return std::nullopt;
        keys.remove_prefix(comma + 1);
    }
}

std::optional<KittyReply> parse_kitty_reply(std::string_view sequence) {
    if (sequence.size() > kKittyReplyMaxBytes) return std::nullopt;
    auto answer = read_kitty_answer(sequence);
    if (!answer) return std::nullopt;
    for (char c : answer->message) {
        // Bytes from 0x80 up are refused too: a signed char makes them negative, an unsigned one
        // puts them above 0x7E.
        if (c < 0x20 || c > 0x7E) return std::nullopt;
    }
    KittyReply reply{answer->image_id, std::nullopt};
    if (answer->message != "OK") reply.message = std::string(answer->message);
    return reply;
}

}  // namespace vt
