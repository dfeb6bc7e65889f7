// What may be sent to Aspell as a word: 1 to 256 bytes of UTF-8 that begin
// with an alphabetic character (an ASCII letter or one with the Unicode
// Alphabetic property) and hold only alphabetic characters, combining marks
// of the combining blocks (U+0300-036F, U+1AB0-1AFF, U+1DC0-1DFF,
// U+20D0-20FF, U+FE20-FE2F), the apostrophe and U+2019. So no control
// character, line feed, "^", "*" or "#" can reach Aspell inside a word.
#pragma once

#include <cstddef>
#include <expected>
#include <string_view>

#include "export/spelling/spell_error.hpp"

namespace vt {

inline constexpr std::size_t kMaxAspellWordBytes = 256;

// A letter: an ASCII letter, or from U+00AA on a character with the
// Unicode Alphabetic property.
bool is_aspell_alphabetic(char32_t c);
// A combining mark of the five combining blocks above.
bool is_combining_block_mark(char32_t c);

// Success, or "Invalid word for Aspell".
std::expected<void, SpellError> validate_aspell_word(std::string_view word);

}  // namespace vt
