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
    return {start, words.front().indexes.back() + 1};
}

std::pair<std::size_t, std::size_t> spell_page_range(const PageLayout& layout, std::size_t count, std::size_t origin) {
    const PagedList<std::uint32_t>& pages = layout.pages;
    const std::size_t at = std::min({origin, count, pages.empty() ? 0 : pages.size() - 1});
    if (pages.empty()) return {0, count};
    const std::uint32_t page = pages[at];
    std::size_t start = at;
    while (start > 0 && pages[start - 1] == page) --start;
    std::size_t end = at;
    while (end < count && end < pages.size() && pages[end] <= page) ++end;
    return {start, std::max(end, start)};
}

}  // namespace vt
