// The words of a stretch of the document as the spell check sends them.
//
// A word starts with a letter (an ASCII letter, or from U+00AA a character
// with the Unicode Alphabetic property). Once it has begun, combining marks
// of the five combining blocks, the digits, characters from U+00B2 with a
// Unicode Numeric value and the apostrophes U+0027 and U+2019 join it too.
// A character joins only while the word holds at most 256 bytes; later ones
// are dropped while the word goes on. Soft hyphens, attribute codes and
// font changes are passed over inside a word; any other element or
// character ends it. So equations, graphics and other codes never reach
// Aspell.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "document/model/element_store.hpp"
#include "export/spelling/apply_replacement.hpp"
#include "export/spelling/spell_request.hpp"

namespace vt {

// The most bytes a word sent to Aspell may hold.
inline constexpr std::size_t kMaxCheckWordBytes = 256;

// A letter that starts a word.
bool is_check_letter(char32_t c);
// U+0027 or U+2019.
bool is_check_apostrophe(char32_t c);

// Finishes a collected word: trailing apostrophes go with their indexes;
// the word is added to `out` unless it is then empty, longer than 256
// bytes, holds a digit or a Numeric character, or is in `accepted`. The
// word is emptied either way.
void trim_check_word(CheckWord& word, const std::set<std::string>& accepted, std::vector<CheckWord>& out);

// The next words from `start` to `end` (both clamped to the element count):
// the walk stops after the element at which the list reaches `limit`
// words, or at `end`, where the word in progress is finished too.
std::vector<CheckWord> collect_check_words(const ElementStore& elements, std::size_t start, std::size_t end,
                                           const std::set<std::string>& accepted,
                                           std::size_t limit = kMaxSpellBatchWords);

}  // namespace vt
