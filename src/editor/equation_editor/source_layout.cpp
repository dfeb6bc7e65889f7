/*
 * Wraps the equation source into rows and maps a click back to a character index. The click search
 * runs the same wrapping again at the pane's width, so it measures against the rows that width
 * gives. No scroll position is stored: the first row in view follows from the cursor's row and the
 * pane's height.
 */
#include "editor/equation_editor/source_layout.hpp"

#include <algorithm>

#include "base/text_display.hpp"
#include "editor/layout/char_cells.hpp"

namespace vt {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

std::uint32_t distance(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : b - a; }

}  // namespace

SourceLayout wrap_source_lines(std::u32string_view source, std::size_t cursor, std::uint16_t pane_width) {
    // A pane of width 0 is laid out as width 1, which also keeps `width - 1` below from wrapping
    // around.
    const std::uint32_t width = std::max<std::uint32_t>(pane_width, 1);
    SourceLayout layout;
    layout.places.reserve(source.size() + 1);
    std::uint32_t column = 0;
    std::uint32_t line = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char32_t c = source[i];
        char32_t shown = display_safe_scalar(c);
        std::uint32_t cells = plain_char_width(shown);
        // A two-cell character in a one-cell pane would fit on no row, so a one-cell replacement
        // stands in for it.
        if (cells > width) {
            shown = kReplacement;
            cells = 1;
        }
        // A line feed does not wrap, so a full row followed by one gains no blank row. Zero-width
        // characters stay on the row they follow.
        if (c != U'\n' && cells != 0 && column + cells > width) {
            column = 0;
            ++line;
        }
        // After a full row the column equals the width; the place is pulled back to the last cell,
        // while the displayed cell below keeps the unclamped column.
        const SourcePlace place{std::min(column, width - 1), line};
        layout.places.push_back(place);
        if (i == cursor) layout.cursor = place;
        if (c == U'\n') {
            ++line;
            column = 0;
        } else {
            layout.cells.push_back(SourceCell{shown, column, line});
            column += cells;
        }
    }
    const SourcePlace end = column < width ? SourcePlace{column, line} : SourcePlace{0, line + 1};
    layout.places.push_back(end);
    if (cursor >= source.size()) layout.cursor = end;
    return layout;
}

std::uint32_t first_visible_line(std::uint32_t cursor_line, std::uint16_t height) {
    const std::uint32_t above = height > 0 ? height - 1u : 0u;
    return cursor_line > above ? cursor_line - above : 0;
}

std::optional<std::size_t> source_position_at_cell(std::u32string_view source, std::size_t cursor, const CellRect& pane,
                                                   std::uint16_t column, std::uint16_t row) {
    if (source.empty()) return std::nullopt;
    const SourceLayout layout = wrap_source_lines(source, cursor, pane.width);
    const std::uint32_t first = first_visible_line(layout.cursor.line, pane.height);
    const std::uint32_t line = first + (row > pane.row ? std::uint32_t{row} - pane.row : 0u);
    const std::uint32_t target = column > pane.column ? std::uint32_t{column} - pane.column : 0u;
    std::size_t best = 0;
    for (std::size_t i = 1; i < layout.places.size(); ++i) {
        const SourcePlace& a = layout.places[i];
        const SourcePlace& b = layout.places[best];
        const std::uint32_t da = distance(a.line, line);
        const std::uint32_t db = distance(b.line, line);
        // The strict comparisons keep the earlier index on a tie. The result may be
        // `source.size()`, since the end has a place too.
        if (da < db || (da == db && distance(a.column, target) < distance(b.column, target))) best = i;
    }
    return best;
}

}  // namespace vt
