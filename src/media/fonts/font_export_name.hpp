// The file name under which an export writes a font face.
#pragma once

#include <string>

#include "media/fonts/font_face.hpp"

namespace vt {

// "vt-font-", the 32 lower-case hexadecimal digits of the fingerprint of all
// the font bytes, and ".otf" when the bytes begin with "OTTO" (CFF outlines),
// else ".ttf". Computed once per face.
const std::string& font_export_name(const FontFace& face);

}  // namespace vt
