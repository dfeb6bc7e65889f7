/*
 * Swaps a word's characters for a replacement, element by element, so that what stands between
 * them keeps its place. Both the replacement and the word's recorded places are checked before the
 * first edit, so a refusal changes nothing.
 */
#include "export/spelling/apply_replacement.hpp"

#include <optional>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"

namespace vt {

namespace {

std::optional<std::u32string> replacement_characters(std::string_view replacement) {
    if (replacement.empty() || replacement.size() > kMaxReplacementBytes) return std::nullopt;
    auto characters = utf8_to_scalars(replacement);
    if (!characters) return std::nullopt;
    for (const char32_t c : *characters) {
        if (is_control_char(c)) return std::nullopt;
    }
    return characters;
}

// Whether the word's places still hold its text: each a character element,
// in increasing order, together spelling the recorded text.
bool word_still_there(const ElementStore& elements, const CheckWord& word) {
    if (word.indexes.empty()) return false;
    std::u32string found;
    for (std::size_t k = 0; k < word.indexes.size(); ++k) {
        const std::size_t index = word.indexes[k];
        // Strictly increasing order also rules out duplicates, and the edit loop relies on it:
        // going backwards, no later step touches an index that an earlier one has shifted.
        if (index >= elements.size() || (k > 0 && index <= word.indexes[k - 1])) return false;
        const auto* c = std::get_if<element_kind::Char>(&elements[index].kind);
        if (!c) return false;
        found.push_back(c->scalar);
    }
    return scalars_to_utf8(found) == word.text;
}

}  // namespace

std::expected<std::size_t, SpellError> apply_replacement(Document& document, const CheckWord& word,
                                                         std::string_view replacement) {
    const auto characters = replacement_characters(replacement);
    if (!characters) return std::unexpected(SpellError::of(SpellErrorKind::InvalidReplacement));
    if (!word_still_there(document.elements, word)) return std::unexpected(SpellError::of(SpellErrorKind::TextChanged));

    const std::size_t n = word.indexes.size();
    const std::size_t m = characters->size();
    // From the last place to the first, so the earlier indexes stay valid.
    for (std::size_t k = n; k-- > 0;) {
        const std::size_t index = word.indexes[k];
        (void)remove_element(document, index);
        // Stays empty for places past the replacement's end. With three places and "abcde", the
        // last gets "cde", the middle "b" and the first "a"; with "a" alone, the last two are only
        // removed.
        std::u32string_view assigned;
        if (k < m)
            assigned =
                k + 1 == n ? std::u32string_view(*characters).substr(k) : std::u32string_view(*characters).substr(k, 1);
        if (!assigned.empty()) insert_text(document, index, scalars_to_utf8(assigned));
    }
    // The last index plus one, moved by the change in length: places 4, 5, 6 and five new
    // characters give 6 + 1 + 5 - 3 = 9.
    return word.indexes.back() + 1 + m - n;
}

}  // namespace vt
