/*
 * Builds the loading screen as one output for the caller to send, blank rows first and the status
 * row last, its text fitted to the grid's width.
 */
#include "editor/app/loading_frame.hpp"

#include <fmt/format.h>

#include "editor/draw/cell_style.hpp"
#include "editor/draw/fit_display_text.hpp"
#include "editor/draw/mode_place.hpp"

namespace vt {

TerminalOutput loading_frame(const Theme& theme, GridSize grid, std::string_view name) {
    TerminalOutput out;
    if (grid.columns == 0 || grid.rows == 0) return out;
    out.raw(kFrameStart);
    out.foreground(theme_color(theme, "text"));
    out.background(theme_color(theme, "canvas"));
    // Stops short of the status row: with 24 rows, 0 to 22 are erased here and 23 below.
    for (std::uint32_t row = 0; row + 1 < grid.rows; ++row) {
        out.move_to(0, row);
        out.erase_line();
    }
    out.foreground(theme_color(theme, "status_text"));
    out.background(theme_color(theme, "status_background"));
    out.move_to(0, grid.rows - 1u);
    out.erase_line();
    out.raw(fit_display_text(fmt::format("Loading {}\u2026", name), grid.columns));
    out.flush();
    return out;
}

}  // namespace vt
