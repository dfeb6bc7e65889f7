/*
 * Sizes and paints popups, and prepares the text shown in them. draw_popup measures the title and
 * lines, has popup_box centre a box for the widest, fills it with the menu background, then writes
 * the texts cut to the inner width. The field and wrapping helpers work character by character,
 * measuring each one as it will be shown.
 */
#include "editor/draw/popup_frame.hpp"

#include <algorithm>

#include "base/cell_width.hpp"
#include "base/text_display.hpp"
#include "base/utf8.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/draw/fit_display_text.hpp"

namespace vt {

namespace {

// Subtraction that stops at 0, so a tiny terminal can't wrap an unsigned size.
std::uint32_t sub(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : 0; }

std::string safe_char(char32_t c) { return utf8_of(c < 0x20 ? 0x2400 + c : (c >= 0x7F && c <= 0x9F ? 0xFFFD : c)); }
// Must make the same substitutions as safe_char, or the cursor and wrap columns drift from the
// text.
unsigned safe_width(char32_t c) {
    if (c < 0x20) return char_cell_width(0x2400 + c);
    if (c >= 0x7F && c <= 0x9F) return char_cell_width(0xFFFD);
    return char_cell_width(c);
}

}  // namespace

// On 80 x 25 with content 30 wide and 3 lines, the box is 34 x 5 at column 23, row 10.
PopupBox popup_box(std::uint32_t columns, std::uint32_t rows, std::size_t content_width, std::size_t line_count) {
    PopupBox box;
    const std::size_t inner = std::min<std::size_t>(sub(columns, 4), content_width);
    box.width = static_cast<std::uint32_t>(std::min<std::size_t>(std::max<std::uint32_t>(columns, 1), inner + 4));
    // Two rows go to the title and the blank bottom row. The line count is capped before the
    // addition so that the sum stays small.
    box.height = static_cast<std::uint32_t>(std::min<std::size_t>(std::max<std::uint32_t>(sub(rows, 2), 1),
                                                                  std::min<std::size_t>(line_count, 1u << 20) + 2));
    box.left = sub(columns, box.width) / 2;
    box.top = sub(rows, box.height) / 2;
    return box;
}

PopupBox draw_popup(TerminalOutput& out, const Theme& theme, std::uint16_t columns, std::uint16_t rows,
                    std::string_view title, std::span<const std::string> lines) {
    if (columns == 0 || rows == 0) {
        columns = kFallbackColumns;
        rows = kFallbackRows;
    }
    std::size_t content = text_cell_width(display_safe(title));
    for (const std::string& line : lines) content = std::max(content, text_cell_width(display_safe(line)));
    const PopupBox box = popup_box(columns, rows, content, lines.size());
    out.foreground(theme_rgb(theme, "menu_text").value_or(Rgb{255, 255, 255}));
    out.background(theme_rgb(theme, "menu_background").value_or(Rgb{255, 255, 255}));
    for (std::uint32_t i = 0; i < box.height; ++i) {
        out.move_to(box.left, box.top + i);
        out.erase_chars(box.width);
        out.raw(std::string(box.width, ' '));
    }
    const auto fit = static_cast<std::uint16_t>(std::min<std::uint32_t>(sub(box.width, 4), 0xFFFF));
    out.move_to(box.left + 2, box.top);
    out.raw(fit_display_text(title, fit));
    // Without a row for lines there is nothing more to draw, and the unsigned height - 2 below
    // could wrap.
    if (box.height < 3) return box;
    for (std::size_t i = 0; i < lines.size() && i < box.height - 2; ++i) {
        out.move_to(box.left + 2, box.top + 1 + static_cast<std::uint32_t>(i));
        out.raw(fit_display_text(lines[i], fit));
    }
    return box;
}

FieldView input_field_view(const LineEditor& line, std::uint32_t width) {
    const std::u32string& text = line.text;
    const std::size_t cursor = std::min(line.cursor, text.size());
    const std::size_t limit = std::max<std::uint32_t>(width, 1);
    std::size_t first = 0;
    std::size_t before = 0;
    for (std::size_t i = 0; i < cursor; ++i) before += safe_width(text[i]);
    // Drops characters from the left until the cursor falls inside the field: with width 10 and
    // the cursor after 12 one-cell characters, 3 go and the cursor lands in column 9.
    while (first < cursor && before >= limit) {
        before -= safe_width(text[first]);
        ++first;
    }
    FieldView view;
    std::size_t used = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const unsigned cells = safe_width(text[i]);
        if (used + cells > width) break;
        used += cells;
        view.text += safe_char(text[i]);
    }
    view.cursor = width == 0 ? 0 : static_cast<std::uint16_t>(std::min<std::size_t>(width - 1, before));
    return view;
}

std::vector<std::string> wrap_text_at_least_one(std::string_view text, std::uint32_t width) {
    std::vector<std::string> lines(1);
    const std::size_t limit = std::max<std::uint32_t>(width, 1);
    std::size_t used = 0;
    std::size_t offset = 0;
    for (std::size_t count = 0; count < 1024 && offset < text.size(); ++count) {
        const auto decoded = decode_utf8_at(text, offset);
        const char32_t c = decoded ? decoded->scalar : 0xFFFD;
        // A byte that doesn't decode advances by one, so the loop moves on past malformed text.
        offset += decoded ? decoded->length : 1;
        const unsigned cells = safe_width(c);
        // An empty line takes its character even when that is wider than the limit, so no blank
        // lines arise.
        if (!lines.back().empty() && used + cells > limit) {
            lines.emplace_back();
            used = 0;
        }
        lines.back() += safe_char(c);
        used += cells;
    }
    return lines;
}

std::vector<std::string> marked_menu_lines(std::span<const std::string> items, std::size_t selected) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < items.size(); ++i) lines.push_back((i == selected ? "> " : "  ") + items[i]);
    return lines;
}

}  // namespace vt
