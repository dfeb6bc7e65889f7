// Reading WPG 2 files: exactly one uncompressed 24-bit bitmap, nothing else.
#pragma once

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "media/graphic/decoded_image.hpp"

namespace vt {

// Decodes a WPG 2 file made of a start record, a bitmap object record, one
// RGB24 bitmap data record and the end record, in that order. Refusals are
// I/O errors of the kind "invalid data".
IoResult<DecodedImage> decode_wpg2(ByteView bytes);

}  // namespace vt
