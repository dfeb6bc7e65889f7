#include "terminal/theme/theme_error.hpp"

#include <fmt/format.h>

#include "base/text_display.hpp"

namespace vt {

std::string ThemeError::message() const {
    for (const ThemeErrorText& entry : kThemeErrorTexts) {
        if (entry.kind == kind) {
            return fmt::format(fmt::runtime(entry.text), fmt::arg("text", debug_quote(text)), fmt::arg("line", line));
        }
    }
    return "invalid theme";
}

}  // namespace vt
