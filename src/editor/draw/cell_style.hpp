// How a cell's style shows: the SGR changes between two styles, and the
// theme colours of a cell (selected or not, redline over bold).
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "editor/draw/terminal_output.hpp"
#include "editor/layout/style_flags.hpp"

namespace vt {

// The role's colour, white when the theme lacks it.
Rgb theme_color(const Theme& theme, std::string_view role);
// The role's colour if the theme has it.
std::optional<Rgb> theme_rgb(const Theme& theme, std::string_view role);

// Bold (1 / 22), italic (3 / 23), underline ("4:2" double, 4, 24),
// strikeout (9 / 29), each when it differs, then the script state
// (73 superscript, which wins, 74 subscript, 75 none) when it differs.
// Redline, small capitals and sizes write nothing here.
void write_attribute_change(TerminalOutput& out, StyleFlags old_style, StyleFlags new_style);

// Foreground and background of a cell: selection_text or, with redline,
// selection_redline on selection_background when selected; otherwise
// redline, else bold, else text, on canvas.
std::pair<Rgb, Rgb> cell_colors(const Theme& theme, StyleFlags style, bool selected);

// The same colours looked up once for a whole frame.
class CellPalette {
  public:
    explicit CellPalette(const Theme& theme);
    std::pair<Rgb, Rgb> colors(StyleFlags style, bool selected) const;

  private:
    Rgb text_, bold_, redline_, canvas_, selection_text_, selection_redline_, selection_background_;
};

}  // namespace vt
