// Delimiters of LEFT ... RIGHT, binomials and long division: stretched
// bracket glyphs, double bars and ceiling and floor brackets drawn with
// rules, or nothing for a name outside the table ("." and the single
// characters "<" and ">" included; only LANGLE and RANGLE draw angles).
#pragma once

#include <string_view>

#include "media/equation_raster/layout/layout_box.hpp"

namespace vt {

// One delimiter as tall as height with the given ascent. Names are compared
// after upper-casing ASCII letters. A stretched glyph fills only the left
// half of its en-wide box: parentheses, braces and the slash fill that half,
// bars, brackets and angles keep their glyph's own width at the size (and
// so their stroke width) and grow in height only.
LayoutBox delimiter_box(std::string_view name, std::int32_t height, std::int32_t ascent, std::int32_t en,
                        std::int32_t size);

// The box between its left and right delimiters.
LayoutResult wrap_delimiters(std::string_view left, std::string_view right, LayoutBox&& box, std::int32_t en,
                             std::int32_t size);

}  // namespace vt
