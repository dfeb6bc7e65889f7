/*
 * Both directions search the same table, so a mode and its word stay in step.
 */
#include "terminal/capabilities/graphics_mode.hpp"

namespace vt {

std::string_view graphics_mode_text(GraphicsMode mode) {
    for (const auto& entry : kGraphicsModeNames) {
        if (entry.mode == mode) return entry.name;
    }
    // Reached only by a value outside the enumerators; it reads as "auto".
    return kGraphicsModeNames[0].name;
}

std::optional<GraphicsMode> graphics_mode_from_text(std::string_view word) {
    for (const auto& entry : kGraphicsModeNames) {
        if (entry.name == word) return entry.mode;
    }
    return std::nullopt;
}

}  // namespace vt
