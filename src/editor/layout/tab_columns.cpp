/*
 * Maps tab positions on the paper to columns of a line. A position loses the left margin, the
 * distance is scaled by cell width or by text width, and the result is capped by the limit. The
 * search for the next stop compares mapped columns, not distances.
 */
#include "editor/layout/tab_columns.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vt {

namespace {

// Without a tab set, a stop every half inch from the left margin.
constexpr std::uint32_t kDefaultStop = 600;

std::uint32_t last_column(std::uint32_t limit) { return limit == 0 ? 0 : limit - 1; }

// Gives 0 instead of wrapping when b is larger, as when the margins exceed the paper.
std::uint16_t minus(std::uint16_t a, std::uint32_t b) {
    return a > b ? static_cast<std::uint16_t>(a - b) : std::uint16_t{0};
}

// At least 1, since `mapped` divides by it.
std::uint32_t text_width(const FormatState& format) {
    return std::max<std::uint32_t>(minus(minus(format.paper_width, format.left_margin), format.right_margin), 1);
}

// The nearest column to a distance from the left margin (1/1200 inch).
std::uint32_t mapped(const FormatState& format, std::uint32_t distance, TabScale scale) {
    if (scale.cell > 0) {
        // Times 6 turns 1/1200 inch into 1/7200: with a cell of 720, distance 600 gives column 5.
        const double column = std::floor(distance * 6.0 / scale.cell + 0.5);
        return static_cast<std::uint32_t>(std::clamp(column, 0.0, double{std::numeric_limits<std::uint32_t>::max()}));
    }
    const std::uint64_t width = text_width(format);
    // Half the width rounds the division to nearest: limit 65, width 7800 and distance 600 give
    // 42900 / 7800, column 5.
    const std::uint64_t product = std::uint64_t{scale.limit} * distance + width / 2;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(product / width, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t distance_of(const FormatState& format, std::uint16_t position) {
    return minus(position, format.left_margin);
}

}  // namespace

std::uint32_t map_tab_position(const FormatState& format, std::uint16_t position, TabScale scale) {
    return std::min(mapped(format, distance_of(format, position), scale), last_column(scale.limit));
}

std::uint32_t map_tab_end(const FormatState& format, std::uint16_t position, TabScale scale) {
    return std::min(mapped(format, distance_of(format, position), scale), scale.limit);
}

std::uint32_t next_tab_column(const FormatState& format, std::uint32_t column, TabScale scale) {
    std::optional<std::uint32_t> best;
    const auto consider = [&](std::uint32_t at) {
        if (at > column && (!best || at < *best)) best = at;
    };
    if (format.tabs.empty()) {
        const std::uint32_t width = text_width(format);
        for (std::uint32_t stop = kDefaultStop; stop < width; stop += kDefaultStop) {
            const std::uint32_t at = std::min(mapped(format, stop, scale), last_column(scale.limit));
            // Mapped columns never fall as the distance grows, so the first one past `column` is
            // the nearest.
            if (at > column) {
                consider(at);
                break;
            }
        }
    } else {
        // No order is assumed in the tab set, so it is searched whole.
        for (const TabStop& stop : format.tabs) consider(map_tab_position(format, stop.position, scale));
    }
    return best.value_or(last_column(scale.limit));
}

}  // namespace vt
