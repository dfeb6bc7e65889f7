// The faces of a PDF export. Text is set in Latin Modern Roman; a
// character it lacks is set in the first face of a fallback list that has
// it, ordered by coverage (serif symbols and Latin extensions, then sans,
// then CJK). The list is built when lualatex reads the preamble, from the
// faces installed there, so a source typesets on any machine; luaotfload
// picks the face per character, and a face none of whose characters the
// text uses is not embedded.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vt {

// The fallback faces in the order they are tried.
inline constexpr std::array<std::string_view, 6> kFallbackFaces{
    "DejaVu Serif",      "DejaVu Sans",      "Noto Serif CJK JP",
    "Noto Sans CJK JP",  "Arial Unicode MS", "Noto Sans Symbols2",
};

// The preamble lines that choose the faces: the fallback list, the colour
// emoji face ("\wpemoji", the main face when none is installed) and the
// main face. Every font loaded after them (the fonts that font codes ask
// for included) carries the fallback list.
const std::string& latex_face_preamble();

}  // namespace vt
