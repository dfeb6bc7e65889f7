/*
 * Turns Aspell's raw output into one result per word in two steps. take_reply_lines is called
 * repeatedly while bytes arrive and moves whole lines out of the `pending` buffer, with its count
 * kept in ReplyLines between calls. parse_aspell_replies then works on the finished lines,
 * grouping them by the empty line that ends each word.
 */
#include "export/spelling/aspell_replies.hpp"

#include "base/utf8.hpp"

namespace vt {

namespace {

bool is_usable_suggestion(std::string_view piece) {
    if (piece.empty() || piece.size() > kMaxAspellSuggestionBytes) return false;
    const auto scalars = utf8_to_scalars(piece);
    if (!scalars) return false;
    for (const char32_t c : *scalars) {
        if (is_control_char(c)) return false;
    }
    return true;
}

std::expected<std::vector<std::string>, SpellError> suggestions_of(std::string_view line) {
    constexpr std::string_view kListStart = ": ";
    constexpr std::string_view kSeparator = ", ";
    // "& teh 2 0: the, ten" gives "the" and "ten": the first ": " ends the part before the list.
    const std::size_t colon = line.find(kListStart);
    if (colon == std::string_view::npos) return std::unexpected(SpellError::of(SpellErrorKind::MalformedSuggestions));
    std::string_view rest = line.substr(colon + kListStart.size());
    std::vector<std::string> kept;
    for (;;) {
        const std::size_t end = rest.find(kSeparator);
        const std::string_view piece = rest.substr(0, end);
        // An unusable piece is skipped without taking one of the eight places.
        if (kept.size() < kMaxAspellSuggestions && is_usable_suggestion(piece)) kept.emplace_back(piece);
        if (end == std::string_view::npos) return kept;
        rest.remove_prefix(end + kSeparator.size());
    }
}

}  // namespace

bool is_aspell_greeting(std::string_view line) { return line.find("Aspell") != std::string_view::npos; }

std::expected<bool, SpellError> take_reply_lines(std::string& pending, std::size_t expected, bool every_line,
                                                 ReplyLines& out) {
    std::size_t start = 0;
    std::optional<SpellError> failure;
    while (out.counted < expected) {
        const std::size_t end = pending.find('\n', start);
        if (end == std::string::npos) break;
        std::string_view line(pending.data() + start, end - start);
        start = end + 1;
        // `start` is already past this line, so the erase below removes the bad line too.
        if (!is_valid_utf8(line)) {
            failure = SpellError::of(SpellErrorKind::InvalidUtf8);
            break;
        }
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The carriage returns are gone by now, so a line of "\r\n" counts as empty.
        if (every_line || line.empty()) ++out.counted;
        out.lines.emplace_back(line);
    }
    // Erased only now because `line` points into `pending`. For "*\n\n& x" with one empty line
    // expected, `start` is 3 and "& x" remains.
    pending.erase(0, start);
    if (failure) return std::unexpected(*failure);
    return out.counted >= expected;
}

std::expected<std::vector<AspellWordResult>, SpellError> parse_aspell_replies(const std::vector<std::string>& lines,
                                                                              std::size_t expected_words) {
    std::vector<AspellWordResult> results;
    AspellWordResult word;
    for (const std::string& line : lines) {
        if (line.empty()) {
            results.push_back(std::move(word));
            // A moved-from optional still holds a value; without the reset the next word would
            // begin as wrong.
            word.reset();
            continue;
        }
        switch (line.front()) {
            case '*':
            case '+':
            case '-': break;
            case '&':
            case '?': {
                auto suggestions = suggestions_of(line);
                if (!suggestions) return std::unexpected(suggestions.error());
                if (!word) word = std::move(*suggestions);
                break;
            }
            case '#':
                // An empty list, unlike no value, marks the word wrong with nothing to suggest.
                if (!word) word.emplace();
                break;
            default: return std::unexpected(SpellError::of(SpellErrorKind::UnexpectedResponse));
        }
    }
    if (results.size() != expected_words) return std::unexpected(SpellError::of(SpellErrorKind::CountMismatch));
    return results;
}

}  // namespace vt
