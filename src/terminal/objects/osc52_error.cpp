/*
 * Gives an Osc52Error its display and debug texts, both looked up by kind; only the display text
 * is a template filled with the sizes.
 */
#include "terminal/objects/osc52_error.hpp"

namespace vt {

std::string Osc52Error::message() const {
    return format_error_text(kOsc52ErrorTexts, kind, fmt::arg("actual", actual), fmt::arg("limit", limit));
}

std::string Osc52Error::debug() const {
    const std::string_view name = error_text(kOsc52ErrorNames, kind);
    if (kind == Osc52ErrorKind::PayloadTooLarge) {
        return fmt::format("{} {{ actual: {}, limit: {} }}", name, actual, limit);
    }
    return std::string(name);
}

}  // namespace vt
