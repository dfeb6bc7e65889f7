/*
 * Builds the text shown for a spelling error; Aspell's own output is stored as read and is cut and
 * made displayable only here.
 */
#include "export/spelling/spell_error.hpp"

#include <fmt/format.h>

#include "base/text_display.hpp"

namespace vt {

std::string sanitize_control_chars(std::string_view text, std::size_t limit) { return display_safe(text, limit); }

std::string SpellError::message() const {
    return format_error_text(kSpellErrorTexts, kind, fmt::arg("source", source.message),
                             fmt::arg("aspell_output", sanitize_control_chars(aspell_output, kAspellMessageChars)));
}

}  // namespace vt
