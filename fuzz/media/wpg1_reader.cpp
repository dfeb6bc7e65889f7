// Fuzzes the WPG reader (WPG 1, and WPG 2 through it). A picture it accepts
// must have a consistent raster and must survive the WPG 1 and WPG 2 writers
// unchanged (its colours come from a map of at most 256 entries, so the WPG 1
// writer keeps them exactly).
#include <cstdint>
#include <cstdlib>

#include "media/graphic/wpg1/wpg1_reader.hpp"
#include "media/graphic/wpg1/wpg1_writer.hpp"
#include "media/graphic/wpg2/wpg2_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vt::ByteView bytes(data, size);
    auto image = vt::decode_wpg(bytes);
    if (!image) {
        if (image.error().kind != vt::IoErrorKind::InvalidData || image.error().message.empty()) std::abort();
        return 0;
    }
    if (image->width < 1 || image->height < 1 || image->width > 8192 || image->height > 8192 ||
        image->pixels.size() != std::size_t{image->width} * image->height * 3)
        std::abort();
    if (std::size_t{image->width} * image->height > 65536) return 0;
    auto wpg1 = vt::encode_wpg1(image->pixels, image->width, image->height, 100, 100);
    if (!wpg1) std::abort();
    auto again = vt::decode_wpg(*wpg1);
    if (!again || again->pixels != image->pixels) std::abort();
    auto wpg2 = vt::encode_wpg2(image->pixels, image->width, image->height, 100, 100);
    if (!wpg2) std::abort();
    auto again2 = vt::decode_wpg(*wpg2);
    if (!again2 || again2->pixels != image->pixels) std::abort();
    return 0;
}
