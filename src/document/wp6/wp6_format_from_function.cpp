/*
 * Translates a scanned WP 6.0 function into the matching WP 5.1 formatting code, or into nothing
 * when its shape is not one handled here. The function code picks the branch: tabs ignore their
 * data, fonts go through the resource table, and line settings and margins are decoded from the
 * data directly. Margins also need the current format state, because one function carries only one
 * side. It reads back the functions that convert_format_code_wp6 writes.
 */
#include "document/wp6/wp6_format_from_function.hpp"

#include <array>

#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_decode.hpp"
#include "document/wp6/wp6_font.hpp"
#include "document/wp6/wp6_vocabulary.hpp"

namespace vt {

namespace {

namespace fk = format_kind;

// The WP 5.1 left tab that a WP 6.0 tab function stands for.
std::optional<FormatCode> left_tab_code() {
    // Going through the ordinary decoder gives the tab the same fields as one read from a WP 5.1
    // stream.
    static constexpr std::array<std::uint8_t, 9> kLeftTab = {0xC1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1};
    return decode_format_bytes({}, kLeftTab);
}

std::optional<FormatCode> font_code(std::uint8_t subgroup, std::span<const std::uint16_t> pids, ByteView data,
                                    const Wp6Resources& table) {
    // Exactly 8 bytes are required, so the two-byte reads at offsets 0 and 6 are both in bounds.
    if (pids.size() != 1 || data.size() != 8) return std::nullopt;
    const std::uint16_t size = get_u16le(&data[subgroup == wp6::kFontSizeLastGroup ? 6 : 0]);
    return read_wp6_font(table, pids[0], size);
}

std::optional<FormatCode> line_code(std::uint8_t subgroup, ByteView data) {
    if (subgroup == wp6::kLineHeightGroup && data.size() == 2) {
        return format_function_code(fk::LineHeight{get_u16le(&data[0])});
    }
    if (subgroup == wp6::kLineSpacingGroup && data.size() == 4) {
        const std::uint32_t value = get_u32le(&data[0]);
        // Only the middle 16 bits can be kept. 0x00018000 gives 0x0180, while 0x00018040 would
        // lose its low byte and 0x01000000 would not fit, so both are refused.
        if ((value & 0xFF) != 0 || (value >> 24) != 0) return std::nullopt;
        return format_function_code(fk::LineSpacing{static_cast<std::uint16_t>(value >> 8)});
    }
    if (subgroup == wp6::kJustificationGroup && data.size() == 1 && data[0] < 4) {
        return format_function_code(fk::Justification{JustificationValue::from_byte(data[0])});
    }
    return std::nullopt;
}

}  // namespace

std::optional<FormatCode> wp6_function_to_format(std::uint8_t code, std::uint8_t subgroup,
                                                 std::span<const std::uint16_t> pids, ByteView data,
                                                 const Wp6Resources& table, const FormatState& state) {
    if (code == wp6::kTab) {
        // Every kind of tab goes to the next stop, whatever its data (the
        // stop's position, an alignment character): the text on either side
        // stays apart.
        if (!wp6::is_tab_subgroup(subgroup)) return std::nullopt;
        return left_tab_code();
    }
    if (code == wp6::kFontChange) {
        if (subgroup != wp6::kFontSizeLastGroup && subgroup != wp6::kFontSizeFirstGroup) return std::nullopt;
        return font_code(subgroup, pids, data, table);
    }
    // Tabs and fonts have returned by now; none of the remaining functions is accepted with a PID
    // list.
    if (!pids.empty()) return std::nullopt;
    if (code == wp6::kLineFormat) return line_code(subgroup, data);
    if ((code != wp6::kMarginTopBottom && code != wp6::kMarginLeftRight) || subgroup > 1 || data.size() != 2) {
        return std::nullopt;
    }
    const std::uint16_t value = get_u16le(&data[0]);
    const bool first = subgroup == 0;
    if (code == wp6::kMarginTopBottom) {
        // The other side is filled in from the state, so the state must reflect all codes before
        // this one. With a top margin of 1200, subgroup 1 holding 900 gives top 1200 and bottom
        // 900.
        return format_function_code(
            fk::TopBottomMargins{first ? value : state.top_margin, first ? state.bottom_margin : value});
    }
    return format_function_code(
        fk::LeftRightMargins{first ? value : state.left_margin, first ? state.right_margin : value});
}

}  // namespace vt
