/*
 * Finds word bounds in the element store, scanning back for the start and collecting a single word
 * from there for the end.
 */
#include "editor/spelling/spell_ranges.hpp"

#include <algorithm>
#include <set>

#include "editor/spelling/check_words.hpp"

namespace vt {

std::size_t spell_word_start(const ElementStore& elements, std::size_t origin) {
    std::size_t start = std::min(origin, elements.size());
    while (start > 0) {
        const auto* c = std::get_if<element_kind::Char>(&elements[start - 1].kind);
        if (!c || !(is_check_letter(c->scalar) || is_check_apostrophe(c->scalar))) break;
        --start;
    }
    return start;
}

std::pair<std::size_t, std::size_t> spell_word_range(const ElementStore& elements, std::size_t origin) {
    const std::size_t start = spell_word_start(elements, origin);
    const std::vector<CheckWord> words = collect_check_words(elements, start, elements.size(), {}, 1);
    if (words.empty() || words.front().indexes.empty()) return {start, start};
    // The end is exclusive: a word whose last character is at index 8 gives 9.
    return {start, words.front().indexes.back() + 1};
}

}  // namespace vt
