// What the equation editor's screen drew last: the preview image's key, and
// the terminal size, palette flag and source pane of that frame. A frame
// with the same geometry erases nothing and re-sends the image only when its
// key changes.
#pragma once

#include <cstdint>
#include <optional>

#include "editor/workers/render_key.hpp"

namespace vt {

// A rectangle of cells: column, row, width, height.
struct CellRect {
    std::uint16_t column = 0;
    std::uint16_t row = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

struct ShownViewport {
    std::optional<RenderKey> key;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool palette_open = false;
    CellRect source_pane;
};

}  // namespace vt
