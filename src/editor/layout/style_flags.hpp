// The text style of a laid-out element: one bit per shown attribute, set by
// an attribute's on code and cleared by its off code.
#pragma once

#include <array>
#include <cstdint>

namespace vt {

using StyleFlags = std::uint16_t;

inline constexpr StyleFlags kStyleBold = 0x0001;
inline constexpr StyleFlags kStyleUnderline = 0x0002;
inline constexpr StyleFlags kStyleDoubleUnderline = 0x0004;
inline constexpr StyleFlags kStyleItalic = 0x0008;
inline constexpr StyleFlags kStyleStrikeout = 0x0010;
inline constexpr StyleFlags kStyleRedline = 0x0020;
inline constexpr StyleFlags kStyleSuperscript = 0x0040;
inline constexpr StyleFlags kStyleSubscript = 0x0080;
inline constexpr StyleFlags kStyleSmallCaps = 0x0100;
inline constexpr StyleFlags kStyleFine = 0x0200;
inline constexpr StyleFlags kStyleSmall = 0x0400;
inline constexpr StyleFlags kStyleLarge = 0x0800;
inline constexpr StyleFlags kStyleVeryLarge = 0x1000;
inline constexpr StyleFlags kStyleExtraLarge = 0x2000;

// The bit of each attribute number (the program's order: Extra Large, Very
// Large, Large, Small, Fine, Superscript, Subscript, Italics, Double
// Underline, Bold, Strikeout, Underline, Outline, Shadow, Redline, Small
// Caps); Outline and Shadow show nothing.
inline constexpr std::array<StyleFlags, 16> kAttributeStyleBits{kStyleExtraLarge,
                                                                kStyleVeryLarge,
                                                                kStyleLarge,
                                                                kStyleSmall,
                                                                kStyleFine,
                                                                kStyleSuperscript,
                                                                kStyleSubscript,
                                                                kStyleItalic,
                                                                kStyleDoubleUnderline,
                                                                kStyleBold,
                                                                kStyleStrikeout,
                                                                kStyleUnderline,
                                                                0,
                                                                0,
                                                                kStyleRedline,
                                                                kStyleSmallCaps};

// The bit of an attribute number; 0 for 16 and above, Outline and Shadow.
constexpr StyleFlags attribute_style_bit(std::uint8_t attribute) {
    return attribute < kAttributeStyleBits.size() ? kAttributeStyleBits[attribute] : StyleFlags{0};
}

constexpr StyleFlags apply_attribute_style(StyleFlags style, std::uint8_t attribute, bool on) {
    const StyleFlags bit = attribute_style_bit(attribute);
    return on ? static_cast<StyleFlags>(style | bit) : static_cast<StyleFlags>(style & ~bit);
}

// 5 Extra Large, 4 Very Large, 3 Large, 1 Small, 0 Fine, else 2 (normal);
// the first that is set in that order.
constexpr std::uint8_t size_class(StyleFlags style) {
    if (style & kStyleExtraLarge) return 5;
    if (style & kStyleVeryLarge) return 4;
    if (style & kStyleLarge) return 3;
    if (style & kStyleSmall) return 1;
    if (style & kStyleFine) return 0;
    return 2;
}

}  // namespace vt
