// The kitty graphics protocol's answers, "\x1b_G" keys ";" message "\x1b\\".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

struct KittyReply {
    std::uint32_t image_id = 0;
    std::optional<std::string> message;  // none for "OK"; the empty text is kept
    friend bool operator==(const KittyReply&, const KittyReply&) = default;
};

// The parts of an answer: the id of the first "i=" key before the first ";"
// and the text after that ";". None when the sequence is not of this form,
// is shorter than 5 bytes, is not UTF-8 inside, has no ";" or no readable
// id.
struct KittyAnswer {
    std::uint32_t image_id = 0;
    std::string_view message;
};
std::optional<KittyAnswer> read_kitty_answer(std::string_view sequence);

// An answer of at most 1029 bytes whose message is printable ASCII. The
// probe's own answer is taken by parse_probe_reply first.
std::optional<KittyReply> parse_kitty_reply(std::string_view sequence);

}  // namespace vt
