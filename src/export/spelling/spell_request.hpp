// The messages between the editor and the spelling thread: one request at a
// time, answered by one reply.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <variant>
#include <vector>

#include "export/spelling/aspell_replies.hpp"
#include "export/spelling/spell_error.hpp"

namespace vt {

// The most words one check may hold: a page's worth in one exchange.
inline constexpr std::size_t kMaxSpellBatchWords = 128;

namespace spell_request {
// Check these words, at most 128.
struct Check {
    std::vector<std::string> words;
    friend bool operator==(const Check&, const Check&) = default;
};
// Add the word to the personal dictionary.
struct AddWord {
    std::string word;
    friend bool operator==(const AddWord&, const AddWord&) = default;
};
}  // namespace spell_request

using SpellRequest = std::variant<spell_request::Check, spell_request::AddWord>;

namespace spell_outcome {
// One result per word of the check, in order.
struct Checked {
    std::vector<AspellWordResult> results;
    friend bool operator==(const Checked&, const Checked&) = default;
};
// The word was added.
struct Added {
    friend bool operator==(const Added&, const Added&) = default;
};
}  // namespace spell_outcome

using SpellOutcome = std::variant<spell_outcome::Checked, spell_outcome::Added>;
using SpellReply = std::expected<SpellOutcome, SpellError>;

}  // namespace vt
