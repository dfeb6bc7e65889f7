// Theme texts of any bytes: the parse ends in a theme or one of the theme
// errors, never otherwise, and its result does not depend on line endings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/theme/theme.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string with_crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto theme = vt::parse_theme(text);
    if (theme) {
        check(!theme->name.empty());
        for (std::string_view role : vt::kRequiredThemeRoles) check(theme->colors.contains(std::string(role)));
        for (std::string_view role : {"bold", "redline", "selection_redline"}) {
            check(theme->colors.contains(std::string(role)));
        }
    } else {
        const vt::ThemeError& error = theme.error();
        const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        check(!error.message().empty());
        switch (error.kind) {
            case vt::ThemeErrorKind::InvalidSyntax: check(error.line >= 1 && error.line <= lines); break;
            case vt::ThemeErrorKind::InvalidColor:
                check(error.line >= 1 && error.line <= lines);
                check(text.find(error.text) != std::string_view::npos);
                break;
            case vt::ThemeErrorKind::MissingRole:
                check(std::ranges::find(vt::kRequiredThemeRoles, error.text) != vt::kRequiredThemeRoles.end());
                break;
            case vt::ThemeErrorKind::MissingName: break;
            case vt::ThemeErrorKind::UnknownDisplay: check(false); break;
        }
    }
    // Nothing follows a final line feed, and CR LF reads like LF.
    if (size < 16384) {
        check(vt::parse_theme(std::string(text) + "\n") == theme);
        check(vt::parse_theme(with_crlf(text)) == theme);
    }
    return 0;
}
