// The face a font code's text prints in: the family's own cartridges where
// the document has them, else the installed face of that name, else the
// Latin Modern family of its kind (serif, sans or typewriter), judged from
// the name.
#pragma once

#include <string>
#include <string_view>

namespace vt {

enum class FaceKind { Serif, Sans, Mono };

// The kind of a face by its name: fixed-pitch (Courier, Letter Gothic,
// Prestige Elite, Line Printer, Lucida Console, Consolas, OCR faces, the
// typewriter pitches Pica and Elite, names holding "Mono" (not the maker
// Monotype), "cpi" or "Typewriter", the bundled IBM Plex Mono), sans
// (Arial, Helvetica and Helv, Swiss, Univers, Verdana, Tahoma, Calibri,
// Futura and the other grotesques, names holding "Sans", Gothic faces that
// are not fixed-pitch), else serif.
FaceKind face_kind(std::string_view name);

// Font names written into LaTeX: ASCII letters and digits, space, "-", "."
// and "_" only, so that a name can never end an argument or run a command.
bool usable_font_name(std::string_view name);

// luaotfload reads what follows the last "." of a font name it cannot find
// as a file type and stops with an error ("Roman 10.5", "Helv 14.4pt
// Bold"): such a name is never asked for.
bool installed_font_lookup_safe(std::string_view name);

// The LaTeX that selects the face of a font code's name: the cartridges'
// declaration, or the installed face behind a test that lualatex finds it
// with the Latin Modern family of the name's kind in its place; for a name
// that is never written (or never asked for), that family alone (nothing
// for a serif face: the text keeps the main family).
std::string latex_face_selection(const std::string& name);

}  // namespace vt
