// Reading what Aspell writes in its pipe mode: cutting the bytes into lines
// and the lines into one result per checked word.
//
// A result line starts with "*", "+" or "-" (correct), "&" or "?" (wrong,
// then the word, a count, an offset, ": " and the suggestions separated by
// ", ") or "#" (wrong, nothing to suggest); an empty line ends the results
// of one word.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/spelling/spell_error.hpp"

namespace vt {

// The result for one word: none when it is correct, else the suggestions
// in Aspell's order (possibly none).
using AspellWordResult = std::optional<std::vector<std::string>>;

inline constexpr std::size_t kMaxAspellSuggestions = 8;
inline constexpr std::size_t kMaxAspellSuggestionBytes = 256;

// Whether the line is Aspell's greeting: it contains "Aspell".
bool is_aspell_greeting(std::string_view line);

// The lines an exchange has read, and how many of them count.
struct ReplyLines {
    std::vector<std::string> lines;
    std::size_t counted = 0;
};

// Takes complete lines from the front of `pending` into `out`: each runs up
// to a line feed (removed with it) and must be UTF-8 ("Aspell returned
// invalid UTF-8"); carriage returns at its end are removed. A line counts
// when `every_line` is set or when it is empty. Stops as soon as `expected`
// lines have counted, leaving what follows in `pending`. Gives whether the
// count has been reached.
std::expected<bool, SpellError> take_reply_lines(std::string& pending, std::size_t expected, bool every_line,
                                                 ReplyLines& out);

// One result per word, in order. A "*", "+" or "-" line leaves the word's
// result as it is, so a later "&", "?" or "#" line of the same word still
// marks it wrong; among those the first wins. Suggestions of 1 to 256 bytes
// without control characters are kept, the first eight of them. A word
// answered by its empty line alone is correct: Aspell found nothing it
// checks in it (a word of another script than the dictionary's, such as
// Greek with an English dictionary). Fails with "Malformed Aspell
// suggestions" (no ": "), "Unexpected Aspell response" (another first
// byte) and "Aspell response count mismatch" (not `expected_words` results;
// a result line no empty line ended is dropped).
std::expected<std::vector<AspellWordResult>, SpellError> parse_aspell_replies(const std::vector<std::string>& lines,
                                                                              std::size_t expected_words);

}  // namespace vt
