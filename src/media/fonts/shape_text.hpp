// Text runs shaped with a face's OpenType tables (ligatures, kerning,
// combining marks), and the position of every character of a run. Any
// thread may shape: each face serialises its own shaping behind its cache's
// lock, different faces shape in parallel.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "media/fonts/font_face.hpp"
#include "media/fonts/shaped_text.hpp"

namespace vt {

// The run shaped as one buffer with its segment properties guessed (script
// of the first character that has one, its direction, the default language)
// and no features beyond the shaper's defaults; positions in font units.
// Cached in the face (see ShapingCache): shaping a text again returns the
// same shared result. Never fails; bytes that are not UTF-8 shape as
// replacement characters. A face without prepared shaper data is a broken
// invariant that stops the program with "validated font".
SharedShapedText shape_text(const FontFace& face, std::string_view text);

// The start of every character of the text and the run's width, in 1/7200
// inch at a size in 1/50 point (12 pt is 600): one value per character plus
// one. A cluster's advance is shared evenly by its characters (a ligature,
// a letter with its combining marks); the last value is the run's advance.
// The empty text gives the single value 0. A character is a UTF-8 scalar,
// or one maximal invalid sequence.
std::vector<double> cluster_advances(const FontFace& face, std::string_view text, std::uint16_t size);

}  // namespace vt
