#include "terminal/theme/theme_error.hpp"

#include "base/text_display.hpp"

namespace vt {

std::string ThemeError::message() const {
    return format_error_text(kThemeErrorTexts, kind, fmt::arg("text", debug_quote(text)), fmt::arg("line", line));
}

}  // namespace vt
