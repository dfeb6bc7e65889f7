/*
 * Accepts a picture file by decoding it in full, then discards the pixels and keeps a copy of the
 * original bytes. The decoded size serves only to work out the default display size, and a file
 * that fails to decode yields no image.
 */
#include "media/graphic/image_import.hpp"

#include <algorithm>
#include <cmath>

#include "media/graphic/image_codecs.hpp"
#include "media/graphic/image_limits.hpp"
#include "media/graphic/wpg1/wpg1_reader.hpp"
#include "media/graphic/wpg_signature.hpp"

namespace vt {

DisplaySize default_display_size(std::uint32_t pixel_width, std::uint32_t pixel_height) {
    // At 1200 units an inch, a pixel of 1/96 inch is 12.5 units.
    const double w = pixel_width * 12.5;
    const double h = pixel_height * 12.5;
    double scale = 1.0;
    if (w > 0) scale = std::min(scale, 7200.0 / w);
    // Both limits shrink one shared scale, which keeps the proportions: 1920 x 1080 is 24000 x
    // 13500 units, the width asks for 0.3, and the result is 7200 x 4050.
    if (h > 0) scale = std::min(scale, 9600.0 / h);
    auto side = [](double v) { return static_cast<std::uint16_t>(std::clamp(std::round(v), 1.0, 65535.0)); };
    return {side(w * scale), side(h * scale)};
}

IoResult<OriginalImage> import_image(ByteView bytes) {
    if (bytes.size() > kImageByteLimit)
        return std::unexpected(IoError::invalid_data("Image exceeds the 16 MiB import limit"));
    std::uint32_t width = 0, height = 0;
    if (is_wpg(bytes)) {
        auto decoded = decode_wpg(bytes);
        if (!decoded) return std::unexpected(decoded.error());
        width = decoded->width;
        height = decoded->height;
    } else {
        auto decoded = decode_with_codecs(bytes);
        if (!decoded) return std::unexpected(decoded.error());
        width = decoded->width;
        height = decoded->height;
    }
    const DisplaySize size = default_display_size(width, height);
    return new_original_image(std::make_shared<const Bytes>(bytes.begin(), bytes.end()), size.width, size.height);
}

}  // namespace vt
