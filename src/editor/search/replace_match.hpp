// Replacing one occurrence, with the replacement's case adapted to the
// occurrence's: an occurrence in capitals (a single capital counts) gets
// every letter upper-cased by full mapping (ß gives S S), a capitalised one
// its first letter; a replacement holding a capital, or an occurrence
// without letters, is used as it is.
#pragma once

#include <cstddef>

#include "document/model/document.hpp"
#include "editor/model/search_match.hpp"

namespace vt {

enum class CaseAdaptation : std::uint8_t { None = 0, AllCapitals = 1, Capitalised = 2 };

// How the replacement is to be cased for an occurrence with these letters.
CaseAdaptation choose_case_adaptation(std::u32string_view occurrence_letters, const ElementStore& replacement);

// A copy of the replacement cased as chosen.
Document adapt_replacement_case(const Document& replacement, CaseAdaptation adaptation);

// Removes the matched elements (highest index first; codes stepped over
// inside the occurrence stay) and pastes the adapted replacement at the
// occurrence's start, in front of those codes. Gives the index of the
// element that followed the occurrence.
std::size_t replace_match(Document& document, const SearchMatch& match, const Document& replacement);

}  // namespace vt
