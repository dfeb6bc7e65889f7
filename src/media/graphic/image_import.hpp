// Importing picture files from the user: PNG, JPEG and bitmap WPG.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "media/graphic/originals/original_image.hpp"

namespace vt {

struct DisplaySize {
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    friend bool operator==(const DisplaySize&, const DisplaySize&) = default;
};

// The default size on the page, in 1/1200 inch, of a picture of this many
// pixels: a pixel is 1/96 inch, and the picture is fitted into 6 x 8 inches,
// never enlarged; each side rounded half away from zero, kept within 1 to
// 65535.
DisplaySize default_display_size(std::uint32_t pixel_width, std::uint32_t pixel_height);

// Checks and decodes the bytes once to learn the picture's pixel size, then
// keeps them byte for byte with the default display size. Refuses more than
// 16 MiB ("Image exceeds the 16 MiB import limit"); the decoders' errors come
// back unchanged.
IoResult<OriginalImage> import_image(ByteView bytes);

}  // namespace vt
