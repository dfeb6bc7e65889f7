// Text of a FreeType error code (the library is built without its own
// error strings).
#pragma once

#include <string>

namespace vt {

std::string freetype_error_text(int error);

}  // namespace vt
