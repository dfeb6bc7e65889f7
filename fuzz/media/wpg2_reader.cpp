// Fuzzes the WPG 2 reader. A picture it accepts must have a consistent raster
// and come back unchanged through the WPG 2 writer.
#include <cstdint>
#include <cstdlib>

#include "media/graphic/wpg2/wpg2_reader.hpp"
#include "media/graphic/wpg2/wpg2_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vt::ByteView bytes(data, size);
    auto image = vt::decode_wpg2(bytes);
    if (!image) {
        if (image.error().kind != vt::IoErrorKind::InvalidData || image.error().message.empty()) std::abort();
        return 0;
    }
    if (image->width < 1 || image->height < 1 || image->pixels.size() != std::size_t{image->width} * image->height * 3)
        std::abort();
    auto file = vt::encode_wpg2(image->pixels, image->width, image->height, 13, 13);
    if (!file) std::abort();
    auto again = vt::decode_wpg2(*file);
    if (!again || again->pixels != image->pixels || again->width != image->width) std::abort();
    return 0;
}
