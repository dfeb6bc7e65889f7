// The equation source as the source pane shows it: wrapped at the pane's
// width, line feeds starting new lines, control characters as pictures;
// the place of every character index and of the end; the lines in view
// (the cursor's line always among them); and the index nearest a click.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "editor/workers/shown_viewport.hpp"

namespace vt {

struct SourceCell {
    char32_t ch = 0;  // as displayed
    std::uint32_t column = 0;
    std::uint32_t line = 0;
    friend bool operator==(const SourceCell&, const SourceCell&) = default;
};

struct SourcePlace {
    std::uint32_t column = 0;
    std::uint32_t line = 0;
    friend bool operator==(const SourcePlace&, const SourcePlace&) = default;
};

struct SourceLayout {
    std::vector<SourceCell> cells;
    std::vector<SourcePlace> places;  // one per character index, then the end
    SourcePlace cursor;
};

// Lays the source out at `width` cells (at least 1).
SourceLayout wrap_source_lines(std::u32string_view source, std::size_t cursor, std::uint16_t width);

// The first line shown in a pane of `height` rows: the cursor's line sits
// on the last row once the source is longer than the pane.
std::uint32_t first_visible_line(std::uint32_t cursor_line, std::uint16_t height);

// The character index nearest to the clicked cell: nearest line first, then
// nearest column, then the earlier index; none for an empty source.
std::optional<std::size_t> source_position_at_cell(std::u32string_view source, std::size_t cursor, const CellRect& pane,
                                                   std::uint16_t column, std::uint16_t row);

}  // namespace vt
