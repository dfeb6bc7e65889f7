/*
 * Turns the window's pixel size and the grid into a cell size, and records it with its source; a
 * size that cannot be used becomes none.
 */
#include "editor/app/pixel_geometry.hpp"

namespace vt {

std::optional<CellPixels> derive_cell_size(const WindowPixels& window, const GridSize& grid) {
    if (window.width == 0 || window.height == 0 || grid.columns == 0 || grid.rows == 0) return std::nullopt;
    // Fewer pixels than cells would divide to a cell of 0.
    if (window.width < grid.columns || window.height < grid.rows) return std::nullopt;
    // Whole pixels only: 1000 across 80 columns gives 12, the other 40 dropped.
    const std::uint32_t width = window.width / grid.columns;
    const std::uint32_t height = window.height / grid.rows;
    if (width > 65535 || height > 65535) return std::nullopt;
    return CellPixels{static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
}

void take_derived_cell_size(TerminalFacts& facts, std::optional<CellPixels> cell) {
    if (cell) {
        facts.cell_width_px = cell->width;
        facts.cell_height_px = cell->height;
        facts.pixel_source = PixelSource::WindowSize;
    } else {
        // Clears the earlier size too, so that no stale one stays beside an unknown source.
        facts.cell_width_px = 0;
        facts.cell_height_px = 0;
        facts.pixel_source = PixelSource::Unknown;
    }
}

std::optional<WindowPixels> known_window_pixels(const IoResult<WindowPixels>& queried) {
    if (!queried || queried->width == 0 || queried->height == 0) return std::nullopt;
    return *queried;
}

}  // namespace vt
