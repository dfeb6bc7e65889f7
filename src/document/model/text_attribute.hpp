// The program's numbering of the 16 WP text attributes, and the table that
// maps a WP attribute number (the byte of the C3/C4 attribute codes) to it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vt {

enum class TextAttribute : std::uint8_t {
    ExtraLarge = 0,
    VeryLarge = 1,
    Large = 2,
    Small = 3,
    Fine = 4,
    Superscript = 5,
    Subscript = 6,
    Italics = 7,
    DoubleUnderline = 8,
    Bold = 9,
    Strikeout = 10,
    Underline = 11,
    Outline = 12,
    Shadow = 13,
    Redline = 14,
    SmallCaps = 15,
    Other = 16,  // a WP attribute number above 15
};

// Index: WP attribute number 0..15; value: the TextAttribute number.
inline constexpr std::array<std::uint8_t, 16> kWpAttributeTable = {0, 1,  2,  3, 4, 5,  6,  12,
                                                                   7, 13, 14, 8, 9, 10, 11, 15};

// The attribute number of a WP attribute number; 16 above 15.
constexpr std::uint8_t text_attribute_of_wp(std::uint8_t wp_attribute) {
    return wp_attribute < kWpAttributeTable.size() ? kWpAttributeTable[wp_attribute] : 16;
}

// The name shown in Reveal Codes for an attribute number; 16 and anything
// above is "Attribute".
std::string_view text_attribute_name(std::uint8_t attribute);

}  // namespace vt
