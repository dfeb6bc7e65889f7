/*
 * Reads the two pixel size reports through one shared parser that checks frame, kind and non-zero
 * sizes. The public functions choose the kind and swap the pair from height first to width first.
 */
#include "terminal/capabilities/pixel_reports.hpp"

#include <vector>

#include "terminal/capabilities/reply_params.hpp"

namespace vt {

// The (height, width) of a "\x1b[" kind ";" height ";" width "t" report.
static std::optional<std::pair<std::uint32_t, std::uint32_t>> pixel_report(std::string_view sequence,
                                                                           std::uint32_t kind) {
    if (sequence.size() < 4 || !sequence.starts_with("\x1b[") || !sequence.ends_with('t')) return std::nullopt;
    // Cuts off "\x1b[" and the "t": "\x1b[6;20;10t" leaves "6;20;10", which becomes a cell 10 wide
    // and 20 high.
    auto numbers = parse_u32_params(sequence.substr(2, sequence.size() - 3));
    if (!numbers || numbers->size() != 3 || (*numbers)[0] != kind) return std::nullopt;
    const std::uint32_t height = (*numbers)[1];
    const std::uint32_t width = (*numbers)[2];
    if (height == 0 || width == 0) return std::nullopt;
    return std::pair{height, width};
}

std::optional<CellPixels> parse_cell_pixels_report(std::string_view sequence) {
    auto report = pixel_report(sequence, 6);
    // The range is checked before the casts, which would turn 65536 into 0.
    if (!report || report->first > 0xFFFF || report->second > 0xFFFF) return std::nullopt;
    return CellPixels{static_cast<std::uint16_t>(report->second), static_cast<std::uint16_t>(report->first)};
}

std::optional<WindowPixels> parse_window_pixels_report(std::string_view sequence) {
    auto report = pixel_report(sequence, 4);
    // No range check is needed here, as the fields are 32-bit like the parsed numbers.
    if (!report) return std::nullopt;
    return WindowPixels{report->second, report->first};
}

}  // namespace vt
