/*
 * Finds where a vertical move lands and which element a cell belongs to, only reading the layout.
 * Both searches try object blocks before falling back to nearest_position, which works outward
 * from the wanted row and stops at the first distance that has a position. The index
 * element_count() stands for the end of the document, so a result can be one past the last
 * element; check it before using it to reach an element.
 */
#include "editor/layout/hit_tests.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace vt {

namespace {

std::uint32_t distance(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : b - a; }

// Keeps the best candidate of one row distance. Ties go to the lower index, so the order of the
// offers does not matter. col_distance means nothing until index is set.
struct Best {
    std::optional<std::size_t> index;
    std::uint32_t col_distance = 0;

    void offer(std::size_t candidate, std::uint32_t col_distance_of) {
        if (!index || col_distance_of < col_distance || (col_distance_of == col_distance && candidate < *index)) {
            index = candidate;
            col_distance = col_distance_of;
        }
    }
};

// The position nearest to (row, column) among the rows in [low, high]
// (inclusive, within the layout): smallest row distance, then column
// distance, then lowest index.
std::optional<std::size_t> nearest_position(const ScreenLayout& layout, std::uint32_t row, std::uint32_t column,
                                            std::uint32_t low, std::uint32_t high) {
    if (low > high) return std::nullopt;
    // The farthest row of the range bounds the search: for row 10 in rows 3 to 12 the distances
    // are 7 and 2, so d runs from 0 to 7.
    const std::uint32_t span = std::max(distance(row, low), distance(row, high));
    for (std::uint32_t d = 0; d <= span; ++d) {
        Best best;
        const auto visit = [&](std::uint32_t r) {
            if (r < low || r > high) return;
            layout.for_each_position_on_row(r, [&](std::size_t index, LayoutPosition position) {
                best.offer(index, distance(position.col, column));
            });
        };
        // The guards keep row - d and row + d from wrapping around, and d > 0 keeps the row itself
        // from being visited twice.
        if (row >= d) visit(row - d);
        if (d > 0 && std::uint64_t{row} + d <= std::numeric_limits<std::uint32_t>::max()) visit(row + d);
        // The end of the document counts as a position too.
        const LayoutPosition end = layout.position(layout.element_count());
        if (end.row >= low && end.row <= high && distance(end.row, row) == d) {
            best.offer(layout.element_count(), distance(end.col, column));
        }
        // Returning here makes a nearer row win over any better column farther away.
        if (best.index) return best.index;
    }
    return std::nullopt;
}

}  // namespace

std::size_t vertical_move_target(const ScreenLayout& layout, std::size_t index, std::uint32_t target_row,
                                 std::uint32_t goal_column, bool down) {
    const std::uint32_t current = layout.position(index).row;
    const std::uint32_t last_row = std::max(layout.line_count(), 1u) - 1;
    const LayoutPosition end = layout.position(layout.element_count());
    const std::uint32_t last = std::max(last_row, end.row);
    // At the edge the move stays put. This also keeps current - 1 below from wrapping at row 0.
    if (down ? current >= last : current == 0) return index;
    // Object blocks beyond the current row that cover the target row.
    for (const ObjectPlacement& placement : layout.placements_covering(target_row)) {
        // A block is taken only if its top row lies beyond the current one, so a move does not go
        // back to a block that starts on this row.
        if (down ? placement.row > current : placement.row < current) return placement.element;
    }
    const std::uint32_t low = down ? current + 1 : 0;
    const std::uint32_t high = down ? last : current - 1;
    return nearest_position(layout, target_row, goal_column, low, high).value_or(index);
}

std::size_t element_at_cell(const ScreenLayout& layout, std::uint32_t row, std::uint32_t column) {
    for (const ObjectPlacement& placement : layout.placements_covering(row)) {
        if (placement.col <= column && column < std::uint64_t{placement.col} + placement.cols) return placement.element;
    }
    const std::uint32_t line_count = layout.line_count();
    if (line_count > 0) {
        // For row 10 this scans rows 4 to 10, topmost first, and the first cell that spans the
        // point wins. Below the last line, to is capped, and the loop may not run at all.
        const std::uint32_t from = row >= 6 ? row - 6 : 0;
        const std::uint32_t to = std::min(row, line_count - 1);
        for (std::uint32_t r = from; r <= to && r < line_count; ++r) {
            const LayoutRow line = layout.row(r);
            for (const ScreenCell& cell : line.cells) {
                const bool rows_hit = r <= row && row < std::uint64_t{r} + cell.rows();
                const bool cols_hit = cell.col <= column && column < std::uint64_t{cell.col} + cell.width;
                // Cells number their elements relative to the row's base, so the base is added
                // back.
                if (rows_hit && cols_hit) return line.element_base + cell.element;
            }
        }
    }
    if (layout.element_count() + 1 < 2) return 0;
    const std::uint32_t last = std::max(std::max(line_count, 1u) - 1, layout.position(layout.element_count()).row);
    return nearest_position(layout, row, column, 0, last).value_or(0);
}

}  // namespace vt
