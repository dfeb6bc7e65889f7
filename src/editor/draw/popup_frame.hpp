// The popups' frame: a box in menu colours centred on the screen, its title
// on the first row and its lines below, each indented by two columns; and
// the line builders the popups use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/draw/terminal_output.hpp"
#include "editor/model/line_editor.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {

inline constexpr std::uint16_t kFallbackColumns = 80;
inline constexpr std::uint16_t kFallbackRows = 25;

struct PopupBox {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PopupBox&, const PopupBox&) = default;
};

// The box of a popup with this content width and number of lines.
PopupBox popup_box(std::uint32_t columns, std::uint32_t rows, std::size_t content_width, std::size_t line_count);

// Draws the box, the title and the lines that fit. A terminal size of 0
// stands for one that could not be read (80 x 25).
PopupBox draw_popup(TerminalOutput& out, const Theme& theme, std::uint16_t columns, std::uint16_t rows,
                    std::string_view title, std::span<const std::string> lines);

// The visible part of a text field `width` cells wide and the cursor's
// column in it.
struct FieldView {
    std::string text;
    std::uint16_t cursor = 0;
    friend bool operator==(const FieldView&, const FieldView&) = default;
};
FieldView input_field_view(const LineEditor& line, std::uint32_t width);

// The text broken into lines of at most `width` cells (at least one line,
// of the first 1024 characters).
std::vector<std::string> wrap_text_at_least_one(std::string_view text, std::uint32_t width);

// "> {}" for the selected item, "  {}" for the others.
std::vector<std::string> marked_menu_lines(std::span<const std::string> items, std::size_t selected);

}  // namespace vt
