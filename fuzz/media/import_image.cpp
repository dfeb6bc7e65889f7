// Fuzzes picture import (PNG, JPEG, WPG) and what follows an import: the
// flattened raster, the WPG renditions and the terminal preview.
#include <cstdint>
#include <cstdlib>

#include "media/graphic/graphic_preview.hpp"
#include "media/graphic/image_import.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vt::ByteView bytes(data, size);
    auto image = vt::import_image(bytes);
    if (!image) {
        if (image.error().message.empty()) std::abort();
        return 0;
    }
    if (image->display_width() < 1 || image->display_height() < 1 || image->key().size() != 37) std::abort();
    auto decoded = vt::decode_image_rgba(*image);
    if (!decoded) std::abort();  // the import decoded these very bytes
    if (decoded->pixels.size() != std::size_t{decoded->width} * decoded->height * 3) std::abort();
    // Keep each run quick: the renditions and preview only for small pictures.
    if (std::size_t{decoded->width} * decoded->height > 262144) return 0;
    auto wpg1 = vt::original_wpg1_bytes(*image);
    auto wpg2 = vt::original_wpg2_bytes(*image);
    if (!wpg1 || !wpg2) std::abort();
    auto preview = vt::graphic_preview_image(*image, 8, 16);
    if (!preview || preview->png.empty() || preview->width > 2048 || preview->height > 2048) std::abort();
    return 0;
}
