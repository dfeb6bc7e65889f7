// The ten text faces the program carries in its own data.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "media/fonts/font_face.hpp"

namespace vt {

struct BuiltinFont {
    std::string_view family;
    std::string_view label;
    ByteView bytes;
};

// The built-in font table, in its fixed order: Latin Modern Mono regular and
// italic (0, 1), Latin Modern Roman regular, bold, italic and bold italic
// (2 to 5), IBM Plex Mono regular, bold, italic and bold italic (6 to 9). Face
// resolution falls back to positions 0 and 2.
std::span<const BuiltinFont> builtin_font_table();

// One shared face per table entry, in table order, each validated with the
// entry's family and label. A font that fails is a broken invariant: the
// program stops with "bundled text font" and the validation error.
std::vector<SharedFontFace> load_builtin_fonts(std::span<const BuiltinFont> table);

// The faces of builtin_font_table(), validated once per process on first use.
const std::vector<SharedFontFace>& builtin_font_faces();

// The Latin Modern Math font file used by the equation rasteriser (not a text
// face and never in the font registry).
ByteView builtin_math_font_bytes();

}  // namespace vt
