// Test helper: a built-in face validated anew, so that its caches start
// empty and no other test shares them.
#pragma once

#include <cstddef>

#include "media/fonts/font_face.hpp"

namespace vt::test {

inline constexpr std::size_t kLatinModernRoman = 2;

FontFace fresh_face(std::size_t position);

}  // namespace vt::test
