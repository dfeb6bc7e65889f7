// PNG and JPEG decoding through libpng and libjpeg-turbo, bounded before any
// pixel memory is allocated.
#pragma once

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "media/graphic/codec_image.hpp"

namespace vt {

// Decodes a PNG or JPEG file into the decoder's own pixel layout, turned
// upright by its EXIF orientation. Refuses more than 16 MiB of input ("Image
// exceeds 16 MiB"), other formats ("Image import supports PNG, JPEG, and
// bitmap WPG 1") and rasters beyond the size limits ("Image exceeds the
// 8192-side / 8-megapixel limit"), all of the kind "invalid data". The
// decoders refuse a side above 8192 and more than 64 MiB of allocations
// themselves; their errors have the generic kind and their own message.
IoResult<CodecImage> decode_with_codecs(ByteView bytes);

// The two decoders behind it, for bytes already known to be PNG or JPEG.
IoResult<CodecImage> decode_png(ByteView bytes);
IoResult<CodecImage> decode_jpeg(ByteView bytes);

}  // namespace vt
