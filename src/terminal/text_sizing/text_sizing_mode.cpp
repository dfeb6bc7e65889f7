/*
 * Converts between modes and their command-line words by walking one shared name table, so both
 * directions agree.
 */
#include "terminal/text_sizing/text_sizing_mode.hpp"

namespace vt {

std::string_view text_sizing_mode_text(TextSizingMode mode) {
    for (const auto& entry : kTextSizingModeNames) {
        if (entry.mode == mode) return entry.name;
    }
    // A value outside the table reads as "auto".
    return kTextSizingModeNames[0].name;
}

std::optional<TextSizingMode> text_sizing_mode_from_text(std::string_view word) {
    for (const auto& entry : kTextSizingModeNames) {
        if (entry.name == word) return entry.mode;
    }
    return std::nullopt;
}

}  // namespace vt
