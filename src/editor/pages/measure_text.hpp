// Widths of text on the printed page, in 1/7200 inch, from a face's shaped
// advances: the size class scales (fine 3/5, small 4/5, large 6/5, very
// large 3/2, extra large 2), super- and subscript take 0.6, and small
// capitals set lower-case letters in upper case at 0.8.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "document/formatting/format_state.hpp"
#include "editor/layout/style_flags.hpp"
#include "media/fonts/font_face.hpp"

namespace vt {

// The size class's scale as a fraction.
double size_class_scale(StyleFlags style);
// The scale of super- and subscript.
double script_scale(StyleFlags style);

double measure_text_width(const FontFace& face, std::string_view text, std::uint16_t size, StyleFlags style);

// The x offset of every character of the text (one per character, plus the
// end), scaled by the style as the width is.
std::vector<double> character_offsets(const FontFace& face, std::string_view text, std::uint16_t size,
                                      StyleFlags style);

// The width of an average character of the format's font on the page, in
// 1/7200 inch: the mean advance of the lower-case letters and the space.
double average_char_width(const FormatState& format);

}  // namespace vt
