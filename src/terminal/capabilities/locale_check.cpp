/*
 * Reads three environment variables into an array in order of precedence, then lets the first
 * usable one decide. The decision works on plain values, so it can be made without the
 * environment.
 */
#include "terminal/capabilities/locale_check.hpp"

#include <cstdlib>

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vt {

static std::optional<std::string> utf8_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

std::array<std::optional<std::string>, 3> read_locale_vars() {
    return {utf8_variable("LC_ALL"), utf8_variable("LC_CTYPE"), utf8_variable("LANG")};
}

bool locale_values_are_utf8(const std::array<std::optional<std::string>, 3>& values) {
    for (const auto& value : values) {
        if (!value || value->empty()) continue;
        std::string folded;
        for (char c : *value) {
            if (c == '-') continue;
            folded.push_back(ascii_lower(c));
        }
        // Returns even when the answer is no: LC_ALL "C" gives false although LANG may be
        // "en_US.UTF-8".
        return folded.find("utf8") != std::string::npos;
    }
    return false;
}

bool locale_is_utf8() { return locale_values_are_utf8(read_locale_vars()); }

}  // namespace vt
