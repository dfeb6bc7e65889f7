/*
 * Decides character by character whether a word may go to Aspell: the word is size-checked and
 * decoded to scalars, and its first character is held to a stricter test than the rest.
 */
#include "export/spelling/aspell_word.hpp"

#include <unicode/uchar.h>

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vt {

bool is_aspell_alphabetic(char32_t c) {
    if (c < 0x80) return is_ascii_letter(c);
    // The upper bound is tested before the cast, so ICU gets only values that fit its signed type.
    return c >= 0xAA && c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_combining_block_mark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

namespace {

bool is_word_character(char32_t c) {
    return is_aspell_alphabetic(c) || is_combining_block_mark(c) || c == U'\'' || c == U'\u2019';
}

}  // namespace

std::expected<void, SpellError> validate_aspell_word(std::string_view word) {
    const auto invalid = std::unexpected(SpellError::of(SpellErrorKind::InvalidWord));
    if (word.empty() || word.size() > kMaxAspellWordBytes) return invalid;
    const auto scalars = utf8_to_scalars(word);
    // front() is valid because a non-empty word decodes to at least one scalar. "it's" passes,
    // "'tis" fails here.
    if (!scalars || !is_aspell_alphabetic(scalars->front())) return invalid;
    for (const char32_t c : *scalars) {
        if (!is_word_character(c)) return invalid;
    }
    return {};
}

}  // namespace vt
