// The fontspec declaration of a font family that has local cartridges, which
// an export writes beside the .tex.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/fonts/font_face.hpp"

namespace vt {

// "\fontspec[Path=./,...]{file}" naming the exported files of the family's
// local faces (bold, italic and bold italic slots filled from the regular
// face with synthetic features where the family lacks them); none when the
// family has no local face.
std::optional<std::string> latex_font_declaration(std::string_view family);

// The same over a given list of faces (registry order).
std::optional<std::string> latex_font_declaration_of(const std::vector<SharedFontFace>& faces);

}  // namespace vt
