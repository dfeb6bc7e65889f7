// Reading WPG files into RGB rasters.
//
// A WPG 1 file the program can show holds a single colour-mapped bitmap: a
// 16-byte header, then records (a type byte, a WPG variable-length length,
// the content), ending with the end record 10 00. Anything else (vector
// drawings, text, several bitmaps) is refused.
#pragma once

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "media/graphic/decoded_image.hpp"

namespace vt {

// Decodes a WPG file; a file whose major version byte (offset 10) is 2 goes to
// the WPG 2 reader. Refusals are I/O errors of the kind "invalid data".
IoResult<DecodedImage> decode_wpg(ByteView bytes);

}  // namespace vt
