// The pieces a laid-out document is made of: cells, object blocks, the
// position of an element, and the two layout modes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/text_sizing/text_scale.hpp"

namespace vt {

// Reflow: lines wrap at the terminal width. Literal: lines break where the
// page layout breaks them and nothing wraps at the width.
enum class LayoutMode : std::uint8_t { Reflow = 0, Literal = 1 };

inline constexpr std::array<std::string_view, 2> kLayoutModeNames{"Reflow", "Literal"};

// The row and column of an element's first cell, or where the layout stood
// when it reached an element without cells.
struct LayoutPosition {
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    friend bool operator==(const LayoutPosition&, const LayoutPosition&) = default;
};

// One character on a screen line. `element` is the element it shows; in a
// stored layout it counts from the first element of its chunk (see
// ScreenLayout), in a flat layout from the document's start.
struct ScreenCell {
    char32_t ch = 0;  // never a control character
    std::uint32_t col = 0;
    std::uint32_t element = 0;
    std::uint32_t width = 0;  // 0 for zero-width characters
    std::optional<TextScale> scale;

    // The rows the cell spans.
    std::uint32_t rows() const { return scale ? scale->scale : 1u; }
    friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// The block of cells kept for an equation or picture image.
struct ObjectPlacement {
    std::string source;  // the render-key text: an equation's source, a picture's image key
    std::uint32_t element = 0;
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    std::uint16_t cols = 1;
    std::uint16_t rows = 1;
    friend bool operator==(const ObjectPlacement&, const ObjectPlacement&) = default;
};

// What the render cache knows of a finished object image: the cell columns
// it covers and its size in pixels.
struct RenderedObjectSize {
    std::uint16_t columns = 0;
    std::uint32_t width_px = 0;
    std::uint32_t height_px = 0;
};

// The one look-up into the render cache: a finished render of the object
// with this render-key text at the layout's cell size and colours.
class RenderedObjects {
  public:
    virtual ~RenderedObjects() = default;
    virtual std::optional<RenderedObjectSize> rendered_object_size(std::string_view key) const = 0;
};

}  // namespace vt
