/*
 * Measures characters in terminal cells for the layout, with ICU supplying letter case. The width
 * and the size step of a styled character come from separate functions that use the same
 * small-capitals test, so they agree on which letters are shown as capitals. The width returned is
 * unscaled: the caller multiplies it by the scale of the step.
 */
#include "editor/layout/char_cells.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "base/cell_width.hpp"

namespace vt {

unsigned plain_char_width(char32_t c) { return char_cell_width(c); }

bool is_small_caps_lower(char32_t c) {
    if (c >= U'a' && c <= U'z') return true;
    return c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

namespace {

// The root locale's full case mapping of one character, upper or lower.
std::u32string full_case_mapping(char32_t c, bool upper_case) {
    // Surrogates and values past U+10FFFF have no UTF-16 form, so they come back unchanged.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::u32string(1, c);
    UChar source[2];
    int32_t length = 1;
    if (c < 0x10000) {
        source[0] = static_cast<UChar>(c);
    } else {
        // For U+10428 the offset is 0x428, which gives the pair 0xD801, 0xDC28.
        source[0] = static_cast<UChar>(0xD800 + ((c - 0x10000) >> 10));
        source[1] = static_cast<UChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
        length = 2;
    }
    UChar mapped[16];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t mapped_length = upper_case ? u_strToUpper(mapped, 16, source, length, "", &status)
                                             : u_strToLower(mapped, 16, source, length, "", &status);
    // On failure the character stands for itself, so callers still have something to measure.
    if (U_FAILURE(status) || mapped_length > 16) return std::u32string(1, c);
    std::u32string out;
    for (int32_t i = 0; i < mapped_length; ++i) {
        const char32_t unit = mapped[i];
        // Joins a surrogate pair again: 0xD801, 0xDC00 gives 0x10000 + 0x400 + 0 = U+10400.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < mapped_length) {
            const char32_t low = mapped[i + 1];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        out.push_back(unit);
    }
    return out;
}

}  // namespace

std::u32string upper_case_mapping(char32_t c) { return full_case_mapping(c, true); }

std::u32string lower_case_mapping(char32_t c) { return full_case_mapping(c, false); }

unsigned styled_char_cells(StyleFlags style, char32_t c) {
    if ((style & kStyleSmallCaps) == 0 || !is_small_caps_lower(c)) return plain_char_width(c);
    // One letter may become several: U+00DF maps to SS, so it takes 1 + 1 = 2 cells.
    unsigned total = 0;
    for (char32_t upper : upper_case_mapping(c)) total += plain_char_width(upper);
    return total;
}

std::optional<TextScale> text_scale_for_style(StyleFlags style, char32_t c) {
    const bool lower = (style & kStyleSmallCaps) != 0 && is_small_caps_lower(c);
    const std::uint8_t size = size_class(style);
    ScriptPosition script = ScriptPosition::None;
    // Superscript wins when both bits are set.
    if (style & kStyleSuperscript) {
        script = ScriptPosition::Superscript;
    } else if (style & kStyleSubscript) {
        script = ScriptPosition::Subscript;
    }
    // Size class 2 is normal size. A capital in small-capitals style also leaves here, so only the
    // lower-case letters get a different step.
    if (!lower && size == 2 && script == ScriptPosition::None) return std::nullopt;
    return text_scale_table()[text_scale_index(static_cast<SizeClass>(size), lower, script)];
}

}  // namespace vt
