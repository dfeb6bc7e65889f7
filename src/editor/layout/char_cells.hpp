// The cells a character takes in the text area: control characters shown as
// pictures, widths from the Unicode width table, small capitals as their
// upper-case mapping, and the OSC 66 size step of a style.
#pragma once

#include <optional>
#include <string>

#include "base/text_display.hpp"
#include "editor/layout/style_flags.hpp"
#include "terminal/text_sizing/text_scale.hpp"

namespace vt {

// 1 for 32 to 126, 0 for 127 to 159, the width table from 160 on.
unsigned plain_char_width(char32_t c);

// A lower-case letter as small capitals see it: a to z, or from U+00AA on a
// character with the Unicode Lowercase property.
bool is_small_caps_lower(char32_t c);

// The full upper-case mapping of a character (possibly several).
std::u32string upper_case_mapping(char32_t c);
// The full lower-case mapping (I with a dot above gives two characters).
std::u32string lower_case_mapping(char32_t c);

// Plain width, or with small capitals on a lower-case letter the widths of
// its upper-case mapping added up.
unsigned styled_char_cells(StyleFlags style, char32_t c);

// The size step of a character in a style: none for plain normal-size text,
// else the table entry of (size class, lower-case small capital, script).
std::optional<TextScale> text_scale_for_style(StyleFlags style, char32_t c);

}  // namespace vt
