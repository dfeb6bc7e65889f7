/*
 * Turns finished lines into screen rows: one pass moves justified lines sideways, another spreads
 * lines with scaled text over several rows. Cells, element positions and object blocks are
 * separate lists tied together by row number, so both passes have to move the three in step.
 * Shifting works on line numbers, while stacking replaces them with row numbers and consumes the
 * lines, so a line can be shifted only before it is stacked.
 */
#include "editor/layout/row_passes.hpp"

#include <algorithm>
#include <limits>

namespace vt {

namespace {

bool shifts_right(JustificationValue justification) {
    const auto kind = justification.kind();
    return kind == JustificationValue::Center || kind == JustificationValue::Right ||
           kind == JustificationValue::Decimal;
}

std::uint32_t shifted(std::uint32_t column, std::uint32_t shift, std::uint32_t limit) {
    const std::uint64_t sum = std::uint64_t{column} + shift;
    // The last column inside the limit; a limit of 0 gives column 0 rather than wrapping below
    // zero.
    const std::uint32_t last = limit == 0 ? 0 : limit - 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, last));
}

}  // namespace

void justify_rows(std::vector<RowLine>& lines, std::vector<LayoutPosition>& positions,
                  std::vector<ObjectPlacement>& placements) {
    std::vector<std::uint32_t> shift(lines.size(), 0);
    bool any = false;
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const RowLine& line = lines[r];
        if (!shifts_right(line.justification)) continue;
        std::uint64_t left = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t right = 0;
        bool content = false;
        for (const ScreenCell& cell : line.cells) {
            left = std::min<std::uint64_t>(left, cell.col);
            right = std::max<std::uint64_t>(right, std::uint64_t{cell.col} + cell.width);
            content = true;
        }
        for (const ObjectPlacement& placement : placements) {
            if (placement.row != r) continue;
            left = std::min<std::uint64_t>(left, placement.col);
            right = std::max<std::uint64_t>(right, std::uint64_t{placement.col} + placement.cols);
            content = true;
        }
        if (!content) continue;
        const std::uint64_t used = right > left ? right - left : 0;
        const std::uint64_t free = line.limit > used ? line.limit - used : 0;
        const std::uint64_t target = line.justification.kind() == JustificationValue::Center ? free / 2 : free;
        // With a limit of 80 and content 10 cells wide from column 5, 70 cells are free: centring
        // aims at column 35 and shifts by 30. Content already at or past its target stays.
        if (target <= left) continue;
        shift[r] = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(target - left, std::numeric_limits<std::uint32_t>::max()));
        any = true;
    }
    if (!any) return;
    for (std::size_t r = 0; r < lines.size(); ++r) {
        if (shift[r] == 0) continue;
        for (ScreenCell& cell : lines[r].cells) cell.col = shifted(cell.col, shift[r], lines[r].limit);
    }
    for (LayoutPosition& position : positions) {
        // A position may lie on a row past the last line, which has no shift to look up.
        if (position.row < lines.size() && shift[position.row] != 0) {
            position.col = shifted(position.col, shift[position.row], lines[position.row].limit);
        }
    }
    for (ObjectPlacement& placement : placements) {
        if (placement.row < lines.size() && shift[placement.row] != 0) {
            placement.col = shifted(placement.col, shift[placement.row], lines[placement.row].limit);
        }
    }
}

std::vector<std::vector<ScreenCell>> stack_sized_rows(std::vector<RowLine> lines,
                                                      std::vector<LayoutPosition>& positions,
                                                      std::vector<ObjectPlacement>& placements) {
    const std::size_t count = lines.size();
    // `start[r]` is the first screen row of line `r` and `start[count]` the total: heights 1, 3
    // and 1 give 0, 1, 4, 5.
    std::vector<std::uint32_t> start(count + 1, 0);
    for (std::size_t r = 0; r < count; ++r) {
        std::uint32_t height = 1;
        bool scaled = false;
        for (const ScreenCell& cell : lines[r].cells) {
            if (!cell.scale) continue;
            height = scaled ? std::max<std::uint32_t>(height, cell.scale->scale) : cell.scale->scale;
            scaled = true;
        }
        start[r + 1] = start[r] + height;
    }
    const auto bottom = [&](std::uint32_t row) {
        return row < count ? start[row + 1] - 1 : row - count + start[count];
    };
    for (LayoutPosition& position : positions) position.row = bottom(position.row);
    for (ObjectPlacement& placement : placements) {
        const std::uint32_t r = placement.row;
        if (r >= count) continue;
        const std::size_t through = std::min<std::size_t>(std::size_t{r} + placement.rows, count);
        const std::uint32_t rows = std::clamp<std::uint32_t>(start[through] - start[r], 1, 65535);
        placement.row = start[r];
        placement.rows = static_cast<std::uint16_t>(rows);
        if (placement.element < positions.size()) positions[placement.element].row = start[r];
    }
    std::vector<std::vector<ScreenCell>> rows(start[count]);
    for (std::size_t r = 0; r < count; ++r) {
        for (ScreenCell& cell : lines[r].cells) {
            const std::uint32_t height = cell.scale ? cell.scale->scale : 1;
            // In the line on rows 1 to 3 a cell of scale 3 starts at row 1 and an unscaled one at
            // row 3.
            const std::uint32_t at = start[r + 1] >= start[r] + height ? start[r + 1] - height : start[r];
            rows[at].push_back(std::move(cell));
        }
    }
    // This comes last because a cell's own row and column override the line's bottom row and a
    // block's top; rows run downwards, so the topmost cell wins.
    std::vector<bool> seen(positions.size(), false);
    for (std::uint32_t row = 0; row < rows.size(); ++row) {
        for (const ScreenCell& cell : rows[row]) {
            if (cell.element >= seen.size() || seen[cell.element]) continue;
            seen[cell.element] = true;
            positions[cell.element] = {row, cell.col};
        }
    }
    return rows;
}

std::vector<std::vector<ScreenCell>> plain_rows(std::vector<RowLine> lines) {
    std::vector<std::vector<ScreenCell>> rows;
    rows.reserve(lines.size());
    for (RowLine& line : lines) rows.push_back(std::move(line.cells));
    return rows;
}

}  // namespace vt
