/*
 * Pairs emphasis markers once, in the constructor, and then answers lookups by byte position.
 * Scanning left to right, each unescaped run is first tried as a closer against the stack of
 * earlier openers, and what remains of it may then join that stack. Pairs are recorded as closers
 * find them, so they are sorted by opening position at the end, which the binary search in at()
 * relies on.
 */
#include "export/markdown/emphasis_pairs.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "base/utf8.hpp"

namespace vt {

namespace {

bool escaped_at(std::string_view text, std::size_t at) {
    std::size_t backslashes = 0;
    while (backslashes < at && text[at - backslashes - 1] == '\\') ++backslashes;
    // An odd number of backslashes leaves one that escapes the character; an even number are
    // escaped backslashes themselves, so an asterisk after two of them is live.
    return backslashes % 2 == 1;
}

bool is_ascii_punctuation(char32_t c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// The character before a byte and the one at a byte; the ends of the block
// count as white space (a line feed).
char32_t scalar_before(std::string_view text, std::size_t at) {
    if (at == 0) return U'\n';
    std::size_t start = at - 1;
    while (start > 0 && at - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    auto decoded = decode_utf8_at(text, start);
    // The decoded character must end exactly at `at`; stray continuation bytes or a cut sequence
    // give U+FFFD, which is neither white space nor ASCII punctuation and so acts like a letter.
    return decoded && start + decoded->length == at ? decoded->scalar : U'\uFFFD';
}
char32_t scalar_at(std::string_view text, std::size_t at) {
    if (at >= text.size()) return U'\n';
    auto decoded = decode_utf8_at(text, at);
    return decoded ? decoded->scalar : U'\uFFFD';
}

struct Run {
    char character;
    std::size_t start;
    std::size_t length;
    std::size_t remaining;  // characters not yet paired, taken from the end
    bool can_open;
    bool can_close;
};

}  // namespace

EmphasisPairs::EmphasisPairs(std::string_view text) {
    std::vector<Run> openers;
    // Where the search for an opener of a closer of this kind (character,
    // whether it can open too, length modulo 3) stops: below it none fit.
    std::array<std::size_t, 12> floor{};
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Only the first character of a run can be escaped: after a backslash and two asterisks,
        // the first asterisk is skipped and the second starts a run of length 1.
        if ((c != '*' && c != '_') || escaped_at(text, i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] == c) ++end;
        const char32_t before = scalar_before(text, i);
        const char32_t after = scalar_at(text, end);
        const bool left = !is_white_space(after) &&
                          (!is_ascii_punctuation(after) || is_white_space(before) || is_ascii_punctuation(before));
        const bool right = !is_white_space(before) &&
                           (!is_ascii_punctuation(before) || is_white_space(after) || is_ascii_punctuation(after));
        Run run{c, i, end - i, end - i, false, false};
        if (c == '*') {
            run.can_open = left;
            run.can_close = right;
        } else {
            run.can_open = left && (!right || is_ascii_punctuation(before));
            run.can_close = right && (!left || is_ascii_punctuation(after));
        }
        i = end;

        if (run.can_close) {
            // Gives 0 to 11, the size of `floor`: a "__" that can also open is 6 + 3 + 2 = 11.
            const std::size_t kind = (c == '*' ? 0u : 6u) + (run.can_open ? 3u : 0u) + run.length % 3;
            while (run.remaining > 0) {
                std::optional<std::size_t> found;
                for (std::size_t k = openers.size(); k-- > floor[kind];) {
                    const Run& opener = openers[k];
                    if (opener.character != c || opener.remaining == 0) continue;
                    const bool both = opener.can_close || run.can_open;
                    // The rule of three uses the whole lengths, not what remains. In "*a**b*" the
                    // middle run can do both, and 1 + 2 is a multiple of 3, so it does not close
                    // the first; the last run skips it for the same reason and pairs with the
                    // first, at bytes 0 and 5.
                    if (both && (opener.length + run.length) % 3 == 0 &&
                        !(opener.length % 3 == 0 && run.length % 3 == 0)) {
                        continue;
                    }
                    found = k;
                    break;
                }
                if (!found) {
                    // Nothing now on the stack fits this kind, so later closers of the kind look
                    // only at openers pushed from here on. Without this, many unmatched closers
                    // would make the scan quadratic.
                    floor[kind] = openers.size();
                    break;
                }
                Run& opener = openers[*found];
                const std::size_t use = opener.remaining >= 2 && run.remaining >= 2 ? 2 : 1;
                // An opener gives up its characters from the inner end and a closer from its
                // start, so pairs nest. "***a***" first gives bold at 1 and 4, then italics at 0
                // and 6.
                const std::size_t open_at = opener.start + opener.remaining - use;
                const std::size_t close_at = run.start + (run.length - run.remaining);
                pairs_.push_back(Entry{open_at, close_at, use});
                opener.remaining -= use;
                run.remaining -= use;
                // The runs between them are text now.
                openers.resize(opener.remaining > 0 ? *found + 1 : *found);
                // The stack has shrunk, and new openers will take the freed places; a floor left
                // above its size would hide them.
                for (std::size_t& f : floor) f = std::min(f, openers.size());
            }
        }
        if (run.can_open && run.remaining > 0) {
            // A run that closed some of its characters opens with the rest.
            run.start += run.length - run.remaining;
            // With `start` moved on, `start + remaining` is still the end of the run, as the
            // opener arithmetic needs, while `length` stays whole for the rule of three.
            openers.push_back(run);
        }
    }
    std::sort(pairs_.begin(), pairs_.end(), [](const Entry& a, const Entry& b) { return a.open < b.open; });
    pairs_.shrink_to_fit();
}

EmphasisPairs::Pair EmphasisPairs::at(std::size_t position) const {
    const auto found = std::lower_bound(pairs_.begin(), pairs_.end(), position,
                                        [](const Entry& entry, std::size_t at) { return entry.open < at; });
    // Only the first byte of an opening marker matches: for "**a**", position 0 gives length 2 and
    // closer 3, position 1 gives none.
    if (found == pairs_.end() || found->open != position) return Pair{};
    return Pair{found->length, found->closer};
}

}  // namespace vt
