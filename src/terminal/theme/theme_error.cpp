/*
 * Words a ThemeError by handing over a value for every placeholder, whichever of them the kind's
 * text uses.
 */
#include "terminal/theme/theme_error.hpp"

#include "base/text_display.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {

std::string ThemeError::message() const {
    return format_error_text(kThemeErrorTexts, kind, fmt::arg("text", debug_quote(text)), fmt::arg("line", line),
                             fmt::arg("displays", display_preset_choices()));
}

}  // namespace vt
