/*
 * Replaces one search match, fitting the replacement's capitals to those of the text found.
 * replace_match collects the letters of the match, chooses the adaptation from them, builds an
 * adapted copy of the replacement and only then edits the document. The given replacement stays
 * unchanged, so it can serve further matches.
 */
#include "editor/search/replace_match.hpp"

#include <ranges>

#include <unicode/uchar.h>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/layout/char_cells.hpp"

namespace vt {

namespace {

bool in_unicode(char32_t c) { return c <= 0x10FFFF; }

bool is_upper_letter(char32_t c) {
    if (is_ascii_upper(c)) return true;
    return c >= 0xC0 && in_unicode(c) && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool is_lower_letter(char32_t c) {
    if (is_ascii_lower(c)) return true;
    return c >= 0xAA && in_unicode(c) && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

bool is_letter(char32_t c) {
    if (is_ascii_letter(c)) return true;
    return c >= 0xAA && in_unicode(c) && u_isUAlphabetic(static_cast<UChar32>(c));
}

std::string utf8_text(std::u32string_view scalars) {
    std::string out;
    for (const char32_t c : scalars) append_utf8(out, c);
    return out;
}

}  // namespace

CaseAdaptation choose_case_adaptation(std::u32string_view occurrence_letters, const ElementStore& replacement) {
    // Needed first: all_of is true for an empty range, and front() would have no element to give.
    if (occurrence_letters.empty()) return CaseAdaptation::None;
    for (const Element& element : replacement) {
        const auto* c = std::get_if<element_kind::Char>(&element.kind);
        if (c && is_upper_letter(c->scalar)) return CaseAdaptation::None;
    }
    // Tested before the capitalised form, so a match of one capital counts as all capitals: "I"
    // replaced by "we" gives "WE".
    if (std::ranges::all_of(occurrence_letters, is_upper_letter)) return CaseAdaptation::AllCapitals;
    if (is_upper_letter(occurrence_letters.front()) &&
        std::ranges::all_of(occurrence_letters.substr(1), is_lower_letter)) {
        return CaseAdaptation::Capitalised;
    }
    return CaseAdaptation::None;
}

Document adapt_replacement_case(const Document& replacement, CaseAdaptation adaptation) {
    Document copy = replacement;
    if (adaptation == CaseAdaptation::None) return copy;
    std::size_t i = 0;
    while (i < copy.elements.size()) {
        const auto* c = std::get_if<element_kind::Char>(&copy.elements[i].kind);
        if (!c || !is_letter(c->scalar)) {
            ++i;
            continue;
        }
        // c points into copy.elements, so the mapping is taken before the element is removed. It
        // can be longer than one letter, and i then skips all of it.
        const std::u32string upper = upper_case_mapping(c->scalar);
        (void)remove_element(copy, i);
        insert_text(copy, i, utf8_text(upper));
        i += upper.size();
        if (adaptation == CaseAdaptation::Capitalised) break;
    }
    return copy;
}

std::size_t replace_match(Document& document, const SearchMatch& match, const Document& replacement) {
    const std::u32string letters = collect_alphabetic_chars(document.elements, match.indexes);
    const Document copy = adapt_replacement_case(replacement, choose_case_adaptation(letters, replacement.elements));
    // Going from the last index down keeps the earlier ones valid. Elements lying between the
    // matched ones but not listed in indexes stay.
    for (const std::size_t index : std::views::reverse(match.indexes)) (void)remove_element(document, index);
    const std::size_t inserted = paste_clip(document, match.start, copy);
    const std::size_t removed = match.indexes.size();
    // The old end shifted by the change in size: end 15 with 4 removed and 6 inserted gives 17.
    // The min keeps the unsigned difference from wrapping.
    return match.end - std::min(match.end, removed) + inserted;
}

}  // namespace vt
