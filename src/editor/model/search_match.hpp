// Finding a pattern of elements in a document. Characters compare with case
// folding one way only: a lower-case pattern letter also matches any
// character with the same full lower-case mapping, an upper-case or caseless
// one only itself. Any other pattern element matches an equal element.
// Inside a match (after its first element), Format and Attribute codes are
// stepped over when a character is sought.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "document/model/document.hpp"

namespace vt {

struct SearchMatch {
    // The indexes of the elements that matched the pattern's, in order;
    // codes stepped over are not among them.
    std::vector<std::size_t> indexes;
    std::size_t start = 0;
    std::size_t end = 0;  // one past the last matched element
    friend bool operator==(const SearchMatch&, const SearchMatch&) = default;
};

// Whether a pattern character matches a document character.
bool search_chars_match(char32_t pattern, char32_t text);

// The match that starts at `start`, reaching no further than `limit`.
std::optional<SearchMatch> match_at(const ElementStore& elements, const ElementStore& pattern, std::size_t start,
                                    std::size_t limit);

// The first match in [range_start, range_end) in the direction: forward the
// one that starts first, backward the one that starts last. None for an
// empty pattern or an empty range (both ends clamped to the element count).
std::optional<SearchMatch> search_elements(const ElementStore& elements, const ElementStore& pattern,
                                           std::size_t range_start, std::size_t range_end, bool backward);

}  // namespace vt
