/*
 * Chooses the cell size for object blocks. The pixel source decides, not the numbers, and an empty
 * result makes queue_nearby_renders and draw_inline_objects do nothing.
 */
#include "editor/objects/layout_cell_pixels.hpp"

#include "editor/core/editor_state.hpp"

namespace vt {

std::optional<std::pair<std::uint16_t, std::uint16_t>> layout_cell_pixels(const EditorState& state) {
    const TerminalFacts& facts = state.terminal;
    if (facts.pixel_source != PixelSource::Unknown) return std::pair{facts.cell_width_px, facts.cell_height_px};
    if (facts.graphics_backend == GraphicsBackend::Braille) return std::pair<std::uint16_t, std::uint16_t>{8, 16};
    return std::nullopt;
}

}  // namespace vt
