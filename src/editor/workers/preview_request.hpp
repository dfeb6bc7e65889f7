// What one print-preview page image is made for, and the page made ready
// for the terminal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "editor/model/graphics_backend.hpp"

namespace vt {

// A page at a viewport (pixels available for it) and a cell size, for one
// backend. Equal when all six fields are equal.
struct PreviewRequest {
    std::uint32_t page = 1;  // from 1
    std::uint32_t viewport_width = 0;
    std::uint32_t viewport_height = 0;
    std::uint16_t cell_width = 0;
    std::uint16_t cell_height = 0;
    GraphicsBackend backend = GraphicsBackend::Text;
    friend bool operator==(const PreviewRequest&, const PreviewRequest&) = default;
};

// The page padded to whole cells, white around it: its PNG always, its
// sixel text or braille rows for those backends, and the cells it covers.
struct PreviewPage {
    Bytes png;
    Bytes rgb;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string sixel;
    std::vector<std::string> braille;
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
};

using SharedPreviewPage = std::shared_ptr<const PreviewPage>;

}  // namespace vt
