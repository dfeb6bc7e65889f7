// The EXIF orientation tag and turning a decoded picture upright by it.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "media/graphic/codec_image.hpp"

namespace vt {

// EXIF orientation values 1 to 8: 1 upright, 2 mirrored, 3 turned half way,
// 4 mirrored top to bottom, 5 transposed, 6 needs a quarter turn clockwise,
// 7 transversed, 8 needs a quarter turn anticlockwise.
using ExifOrientation = int;

// The orientation in a TIFF-structured EXIF block ("II" or "MM", 42, the
// offset of IFD0, then its entries): tag 0x0112 of IFD0. 1 when the block is
// damaged, the tag is absent or its value is outside 1 to 8.
ExifOrientation exif_orientation_of_tiff(ByteView tiff);

// The same for the content of a JPEG APP1 segment, which starts with
// "Exif\0\0" before the TIFF block; 1 for any other APP1 segment.
ExifOrientation exif_orientation_of_app1(ByteView segment);

// The picture turned upright: orientations 5 to 8 swap width and height.
CodecImage apply_orientation(CodecImage image, ExifOrientation orientation);

}  // namespace vt
