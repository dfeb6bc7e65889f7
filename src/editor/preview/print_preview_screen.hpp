// The print preview's full screen: the title row, the page image centred
// on the rows between it and the status row, and a popup while there is no
// page to show. The image is sent again only when the request it answers
// changes (page, sizes, backend) or the record of it is emptied.
#pragma once

#include <optional>
#include <string_view>

#include "editor/draw/terminal_output.hpp"
#include "editor/workers/preview_request.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kPreviewTitle = "Print preview \u00B7 Page {} / {} \u00B7 actual PDF snapshot";
inline constexpr std::string_view kPreviewPopupTitle = "Print preview";
inline constexpr std::string_view kPreviewNeedsGraphics =
    "Preview needs Kitty/Sixel pixels or Braille; resize or check --graphics";
inline constexpr std::string_view kPreviewPopupKeys = "F5 Retry / regenerate   Esc Return";
// The cell Braille assumes without pixel geometry.
inline constexpr std::uint16_t kNominalCellWidth = 8;
inline constexpr std::uint16_t kNominalCellHeight = 16;

// The request the screen makes for the current page: none below 4 rows, on
// the text backend or without a cell size (Braille then takes 8 x 16). The
// viewport is the width by all rows but three, in pixels; with Sixel each
// side is cut to the whole cells that fit in 2048 pixels, so that the
// padded page stays within what a sixel image may be.
std::optional<PreviewRequest> preview_request(const EditorState& state);

// Draws the whole screen and hides the cursor; asks for the page first.
void draw_print_preview_screen(EditorState& state, TerminalOutput& out);

}  // namespace vt
