#include "editor/layout/tab_columns.hpp"

#include <algorithm>
#include <limits>

namespace vt {

static std::uint32_t last_column(std::uint32_t limit) { return limit == 0 ? 0 : limit - 1; }

static std::uint16_t minus(std::uint16_t a, std::uint32_t b) {
    return a > b ? static_cast<std::uint16_t>(a - b) : std::uint16_t{0};
}

static std::uint32_t mapped(const FormatState& format, std::uint16_t position, std::uint32_t limit) {
    const std::uint16_t left = format.left_margin;
    const std::uint32_t text_width =
        std::max<std::uint32_t>(minus(minus(format.paper_width, left), format.right_margin), 1);
    const std::uint64_t product = std::uint64_t{limit} * minus(position, left);
    const auto clamped =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(product, std::numeric_limits<std::uint32_t>::max()));
    return clamped / text_width;
}

std::uint32_t map_tab_position(const FormatState& format, std::uint16_t position, std::uint32_t limit) {
    return std::min(mapped(format, position, limit), last_column(limit));
}

std::uint32_t map_tab_end(const FormatState& format, std::uint16_t position, std::uint32_t limit) {
    return std::min(mapped(format, position, limit), limit);
}

std::uint32_t next_tab_column(const FormatState& format, std::uint32_t column, std::uint32_t limit) {
    std::optional<std::uint32_t> best;
    for (const TabStop& stop : format.tabs) {
        const std::uint32_t mapped = map_tab_position(format, stop.position, limit);
        if (mapped > column && (!best || mapped < *best)) best = mapped;
    }
    if (best) return *best;
    const std::uint64_t next = (std::uint64_t{column} / 5 + 1) * 5;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(next, last_column(limit)));
}

}  // namespace vt
