/*
 * Puts the feature's message in the status and hands back Normal as the next mode.
 */
#include "editor/core/not_yet_available.hpp"

#include "base/not_yet_available.hpp"

namespace vt {

EditorMode not_yet_available(EditorState& state, std::string_view feature) {
    state.status = not_yet_available_text(feature);
    return mode::Normal{};
}

}  // namespace vt
