// The format in force at a position: the result of applying the initial
// codes and the formatting codes before it, in order, to fixed defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/formatting/format_code.hpp"

namespace vt {

struct FormatState {
    std::vector<TabStop> tabs;
    std::optional<std::uint16_t> base;
    std::vector<ColumnEdges> columns;
    std::optional<std::string> paper_name = std::string("Letter");
    PaperOrientation orientation;
    std::uint16_t paper_width = 10200;   // 8.5 inches in 1/1200 inch
    std::uint16_t paper_height = 13200;  // 11 inches
    std::optional<format_kind::Font> font;
    std::optional<std::uint16_t> line_height;  // absent: automatic
    JustificationValue justification = JustificationValue::Full;
    PageNumberPlace page_number_position = PageNumberPlace::None;
    std::uint16_t left_margin = 1200;
    std::uint16_t right_margin = 1200;
    std::uint16_t top_margin = 1200;
    std::uint16_t bottom_margin = 1200;
    std::uint16_t line_spacing = 256;  // 1/256; 256 is single spacing
    std::uint16_t page_number_height = 0;
    std::int16_t leading = 0;
    bool columns_on = false;

    friend bool operator==(const FormatState&, const FormatState&) = default;
};

// Applies one code's value to the state; codes that do not change the
// format in force (table codes, indents, alignment) leave it as it is.
void apply_format_code(FormatState& state, const FormatCode& code);

}  // namespace vt
