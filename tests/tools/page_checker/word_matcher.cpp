/*
 * Finds expected words in the text of a PDF. The words of the pages become one flat list of
 * tokens, and a place in it is a token and an offset, so an expected word may span several tokens
 * or end inside one. find_in_order moves a pointer forward through that list and hands runs of
 * table words to find_table, while find_on_page looks for a whole phrase on one page. Tokens taken
 * are claimed, which keeps later searches from using them again, so the order of the calls affects
 * the results.
 */
#include "tools/page_checker/word_matcher.hpp"

#include <algorithm>
#include <cmath>

namespace vt::test {

namespace {

// A word found further on than where the last one ended is taken only when
// one of the next words follows it at once: a common word in a header or
// page number is not the text's.
constexpr std::size_t kConfirmingWords = 2;

constexpr char32_t kMissingGlyph = 0xFFFD;

// Accepts digits and the letters of Roman numerals in both cases, so "12", "iv" and "XII" all
// pass. The order of the letters is not checked.
bool page_number_char(char32_t c) {
    if (c >= U'0' && c <= U'9') return true;
    switch (c) {
        case U'i':
        case U'v':
        case U'x':
        case U'l':
        case U'c':
        case U'd':
        case U'm':
        case U'I':
        case U'V':
        case U'X':
        case U'L':
        case U'C':
        case U'D':
        case U'M': return true;
        default: return false;
    }
}

}  // namespace

WordMatcher::WordMatcher(const std::vector<PdfPage>& pages) : pages_(pages) {
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto& words = pages[p].words;
        for (std::size_t w = 0; w < words.size(); ++w) {
            // A token ends its line if it is the page's last or the next word has another row;
            // match() relies on this to accept a break hyphen.
            const bool line_end = w + 1 == words.size() || words[w + 1].row != words[w].row;
            tokens_.push_back({compatible_text(words[w].text), p, w, line_end, Claim::None});
        }
    }
}

// Moves a place at the end of a token to the start of the next one that has text. The result may
// be one past the last token, so callers check it before they index.
WordMatcher::Place WordMatcher::normal(Place place) const {
    while (place.token < tokens_.size() && place.offset >= tokens_[place.token].text.size()) {
        ++place.token;
        place.offset = 0;
    }
    return place;
}

// Gives the place right after the word, or none, and claims nothing itself. The place may still be
// at the end of its last token, which is why callers pass it through normal() before they go on.
std::optional<WordMatcher::Place> WordMatcher::match(const std::u32string& word, Place at) const {
    Place place = at;
    std::size_t i = 0;
    while (i < word.size()) {
        if (place.token >= tokens_.size()) return std::nullopt;
        // The exception lets a word start in the middle of a claimed token, where the word before
        // it ended: "and/or" can serve two expected words.
        const PdfToken& token = tokens_[place.token];
        // A word goes on into the next PDF word only when that one is free.
        if (token.claim != Claim::None && !(place.token == at.token && at.offset > 0)) return std::nullopt;
        if (place.offset >= token.text.size()) {
            ++place.token;
            place.offset = 0;
            continue;
        }
        const char32_t c = token.text[place.offset];
        if (word[i] == kPageNumberMark) {
            if (!page_number_char(c)) return std::nullopt;
            while (place.offset < token.text.size() && page_number_char(token.text[place.offset])) ++place.offset;
            ++i;
        } else if (c == word[i]) {
            ++place.offset;
            // Only reached when the word itself has no hyphen here: "example" matches "exam-" at a
            // line's end followed by "ple".
            ++i;
        } else if (c == U'-' && token.line_end && place.offset + 1 == token.text.size()) {
            // The hyphen TeX adds where it breaks a word at a line's end.
            ++place.offset;
        } else if (c == kMissingGlyph) {
            // Where a character no face has stood, the PDF holds an empty
            // glyph that its text calls U+FFFD (a character the warnings
            // name; one they do not name is still looked for).
            ++place.offset;
        } else {
            return std::nullopt;
        }
    }
    return place;
}

bool WordMatcher::followed_by(const std::vector<ExpectedWord>& words, std::size_t k, Place end) const {
    // The next word, or (that one missing) the one after it, right after
    // or after a few PDF words that are no text (a note's number, the
    // pieces of a formula).
    constexpr std::size_t kSkipped = 8;
    const Place after = normal(end);
    for (std::size_t j = k + 1; j < words.size() && j <= k + kConfirmingWords; ++j) {
        if (match(words[j].text, after)) return true;
        for (std::size_t t = after.token + 1; t <= after.token + kSkipped && t < tokens_.size(); ++t) {
            if (match(words[j].text, Place{t, 0})) return true;
        }
    }
    // The last word has nothing after it to confirm it and is accepted; any other word fails here.
    return k + 1 >= words.size();
}

void WordMatcher::claim(Place from, Place end, Claim claim) {
    // The range includes the token that `end` lies in, unless the offset is 0: then nothing of
    // that token was used and the one before is the last.
    const std::size_t last = end.offset == 0 && end.token > from.token ? end.token - 1 : end.token;
    for (std::size_t t = from.token; t <= last && t < tokens_.size(); ++t) tokens_[t].claim = claim;
}

// Fills one entry per expected word. A word not found leaves its entry empty and the pointer where
// it was, so one missing word does not upset the search for the next.
std::vector<std::optional<FoundWord>> WordMatcher::find_in_order(const std::vector<ExpectedWord>& words,
                                                                 std::size_t start, Claim claim_as,
                                                                 std::size_t window) {
    std::vector<std::optional<FoundWord>> found(words.size());
    Place pointer = normal(Place{start, 0});
    std::optional<std::size_t> last_page;
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (words[k].table != 0) {
            std::size_t end = k;
            while (end < words.size() && words[end].table == words[k].table) ++end;
            const std::size_t last = find_table(words, k, end, pointer, claim_as, window, found);
            if (last < tokens_.size()) {
                last_page = tokens_[last].page;
                // The pointer goes behind the furthest token the table took. If no word of it was
                // found, the pointer stays.
                pointer = normal(Place{last + 1, 0});
            }
            // The loop's own step then moves to the first word after the table.
            k = end - 1;
            continue;
        }
        const std::u32string& word = words[k].text;
        std::optional<Place> from;
        std::optional<Place> end;
        // Right where the word before ended; on another page (after its
        // headers and footers) only when the next words follow too.
        if (auto at = match(word, pointer)) {
            // Before the first find there is no last page, so the first word needs confirming as
            // well.
            const bool same_page = last_page && pointer.token < tokens_.size() &&
                                   tokens_[pointer.token].page == *last_page;
            if (same_page || followed_by(words, k, *at)) {
                from = pointer;
                end = at;
            }
        }
        const std::size_t stop = std::min(tokens_.size(), pointer.token + window);
        for (std::size_t t = pointer.token + 1; !end && t < stop; ++t) {
            // Words further on must start at the beginning of a free token; only the pointer
            // itself may stand inside one.
            if (tokens_[t].claim != Claim::None) continue;
            if (auto at = match(word, Place{t, 0}); at && followed_by(words, k, *at)) {
                from = Place{t, 0};
                end = at;
            }
        }
        if (!end) continue;
        claim(*from, *end, claim_as);
        const std::size_t last = end->offset == 0 && end->token > from->token ? end->token - 1 : end->token;
        found[k] = FoundWord{from->token, std::min(last, tokens_.size() - 1)};
        last_page = tokens_[found[k]->last].page;
        pointer = normal(*end);
    }
    return found;
}

// Matches a word broken over the lines of a narrow column, where other columns' words stand
// between its parts. "Temperature" is found as "Tempera-" with "ture" below it. Each part has to
// use up its whole token. A word in one token is found too.
std::optional<std::vector<std::size_t>> WordMatcher::match_in_column(const std::u32string& word,
                                                                    std::size_t t) const {
    // How far apart the words of one column's lines may start.
    constexpr double kColumnSlack = 2.0;
    constexpr std::size_t kLinesBelow = 8;
    std::vector<std::size_t> taken;
    std::size_t i = 0;
    std::size_t at = t;
    while (true) {
        const PdfToken& token = tokens_[at];
        if (token.claim != Claim::None) return std::nullopt;
        std::size_t o = 0;
        while (o < token.text.size() && i < word.size()) {
            if (token.text[o] == word[i]) {
                ++o;
                ++i;
            } else if (token.text[o] == U'-' && o + 1 == token.text.size()) {
                // A hyphen at the end of a token is passed over without asking for the end of the
                // line, because in a table the next column may follow it.
                ++o;
            } else {
                return std::nullopt;
            }
        }
        if (o < token.text.size()) return std::nullopt;
        taken.push_back(at);
        if (i == word.size()) return taken;
        // The rest of the word on a line below, where this part starts.
        const PdfWord& part = pages_[token.page].words[token.word];
        std::optional<std::size_t> next;
        for (std::size_t u = at + 1; u < tokens_.size() && tokens_[u].page == token.page; ++u) {
            const PdfWord& below = pages_[token.page].words[tokens_[u].word];
            if (below.row <= part.row) continue;
            if (below.row > part.row + static_cast<int>(kLinesBelow)) break;
            // Compared with the first part's left edge, not the last one's, so small shifts cannot
            // add up from line to line.
            if (std::abs(below.x_min - pages_[tokens_[t].page].words[tokens_[t].word].x_min) < kColumnSlack) {
                next = u;
                break;
            }
        }
        if (!next) return std::nullopt;
        at = *next;
    }
}

std::size_t WordMatcher::find_table(const std::vector<ExpectedWord>& words, std::size_t k, std::size_t end,
                                    Place pointer, Claim claim_as, std::size_t window,
                                    std::vector<std::optional<FoundWord>>& found) {
    std::size_t last = tokens_.size();
    // The window grows by four tokens per word of the table: ten words add 40.
    const std::size_t stop = std::min(tokens_.size(), pointer.token + window + 4 * (end - k));
    for (std::size_t j = k; j < end; ++j) {
        // Each word starts again from the pointer, so the cells may come in another order than in
        // the document; claims keep equal words apart.
        for (std::size_t t = pointer.token; t < stop; ++t) {
            if (tokens_[t].claim != Claim::None) continue;
            std::vector<std::size_t> taken;
            if (auto at = match(words[j].text, Place{t, 0}); at && at->offset == 0) {
                for (std::size_t u = t; u < at->token; ++u) taken.push_back(u);
            } else if (auto column = match_in_column(words[j].text, t)) {
                taken = std::move(*column);
            } else {
                continue;
            }
            for (const std::size_t u : taken) tokens_[u].claim = claim_as;
            found[j] = FoundWord{taken.front(), taken.back()};
            last = last == tokens_.size() ? taken.back() : std::max(last, taken.back());
            break;
        }
    }
    return last;
}

// Takes the words only if they follow each other without a gap on the page. `page` is the index
// into the list of pages, not the page's number.
bool WordMatcher::find_on_page(const std::vector<ExpectedWord>& words, std::size_t page, Claim claim_as) {
    if (words.empty()) return false;
    for (std::size_t t = 0; t < tokens_.size(); ++t) {
        if (tokens_[t].page != page || tokens_[t].claim != Claim::None) continue;
        Place place{t, 0};
        std::vector<std::pair<Place, Place>> taken;
        for (const ExpectedWord& word : words) {
            auto end = match(word.text, normal(place));
            if (!end || tokens_[normal(place).token].page != page) {
                taken.clear();
                break;
            }
            taken.emplace_back(normal(place), *end);
            place = *end;
        }
        if (taken.empty()) continue;
        // Claiming waits until all words have matched, so a failed attempt leaves no token
        // claimed.
        for (const auto& [from, end] : taken) claim(from, end, claim_as);
        return true;
    }
    return false;
}

}  // namespace vt::test
