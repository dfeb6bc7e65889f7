// Everything besides the document that a layout depends on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "editor/layout/layout_types.hpp"

namespace vt {

struct LayoutSettings {
    std::uint32_t width = 1;  // the terminal width; 0 counts as 1
    LayoutMode mode = LayoutMode::Reflow;
    bool text_sizing = false;
    // The cell size in pixels when known; objects become blocks only then.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> cell_pixels;
    // Finished object renders; none: every object shows as one character.
    const RenderedObjects* renders = nullptr;
    // Literal mode: the elements before which the page layout breaks a
    // line, ascending.
    std::span<const std::uint32_t> wrap_points;
    // Literal mode: the width on the page of one cell, in 1/7200 inch (a
    // tenth of an inch unless the document's font says otherwise). Lines,
    // tabs, indents, alignment and tables are placed on the page's text
    // width counted in these cells.
    double page_cell = 720;

    std::uint32_t layout_width() const { return width == 0 ? 1 : width; }
};

}  // namespace vt
