// The program's numbering of the 16 WP text attributes, with the WP number
// (the byte of the C3/C4 attribute codes) and the Reveal Codes name of each
// in one table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/enum_table.hpp"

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

struct TextAttributeInfo {
    TextAttribute attribute;
    std::uint8_t wp_number;  // Other: none of its own, the file's byte is kept
    std::string_view name;   // the Reveal Codes label
};

// In the order of the enum.
inline constexpr std::array<TextAttributeInfo, 17> kTextAttributes{{
    {TextAttribute::ExtraLarge, 0, "Extra Large"},
    {TextAttribute::VeryLarge, 1, "Very Large"},
    {TextAttribute::Large, 2, "Large"},
    {TextAttribute::Small, 3, "Small"},
    {TextAttribute::Fine, 4, "Fine"},
    {TextAttribute::Superscript, 5, "Superscript"},
    {TextAttribute::Subscript, 6, "Subscript"},
    {TextAttribute::Italics, 8, "Italics"},
    {TextAttribute::DoubleUnderline, 11, "Double Underline"},
    {TextAttribute::Bold, 12, "Bold"},
    {TextAttribute::Strikeout, 13, "Strikeout"},
    {TextAttribute::Underline, 14, "Underline"},
    {TextAttribute::Outline, 7, "Outline"},
    {TextAttribute::Shadow, 9, "Shadow"},
    {TextAttribute::Redline, 10, "Redline"},
    {TextAttribute::SmallCaps, 15, "Small Caps"},
    {TextAttribute::Other, 16, "Attribute"},
}};
static_assert(rows_in_enum_order(kTextAttributes, &TextAttributeInfo::attribute));

// The WP attribute numbers with an attribute of their own: 0 to 15.
inline constexpr std::uint8_t kWpAttributeCount = 16;

// The number an attribute element holds for the attribute.
constexpr std::uint8_t text_attribute_number(TextAttribute attribute) { return static_cast<std::uint8_t>(attribute); }

// The attribute of an element's number; Other for 16 and above.
constexpr TextAttribute text_attribute(std::uint8_t number) {
    return number < kWpAttributeCount ? static_cast<TextAttribute>(number) : TextAttribute::Other;
}

// The attribute number of a WP attribute number; 16 above 15.
constexpr std::uint8_t text_attribute_of_wp(std::uint8_t wp_attribute) {
    for (const TextAttributeInfo& info : kTextAttributes) {
        if (info.wp_number == wp_attribute && info.attribute != TextAttribute::Other) {
            return text_attribute_number(info.attribute);
        }
    }
    return text_attribute_number(TextAttribute::Other);
}

// The WP number an attribute is written with; for Other, none of its own.
constexpr std::uint8_t wp_attribute_number(TextAttribute attribute) {
    return kTextAttributes[text_attribute_number(attribute)].wp_number;
}

// The byte an attribute element is written with: the WP number of its
// attribute, or for an attribute number of 16 and above (Other) the byte the
// file held.
constexpr std::uint8_t wp_attribute_of(std::uint8_t attribute, std::uint8_t stored_wp_attribute) {
    const TextAttribute a = text_attribute(attribute);
    return a == TextAttribute::Other ? stored_wp_attribute : wp_attribute_number(a);
}
static_assert(wp_attribute_of(7, 0) == 8 && wp_attribute_of(12, 0) == 7 && wp_attribute_of(16, 40) == 40);

// The name shown in Reveal Codes for an attribute number; 16 and anything
// above is "Attribute".
constexpr std::string_view text_attribute_name(std::uint8_t attribute) {
    return kTextAttributes[text_attribute_number(text_attribute(attribute))].name;
}

}  // namespace vt
