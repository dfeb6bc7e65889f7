// Any bytes read as a coverage PNG of a given size: the reader either refuses
// them or gives exactly width * height bytes, which the writer encodes into
// a file the reader gives back unchanged.
//
// Input: bytes 0 to 3 are the width and height (16 bits each, little-endian,
// so sizes beyond the raster limits occur too); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/equation_raster/png/coverage_png.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint32_t width = data[0] | (data[1] << 8);
    const std::uint32_t height = data[2] | (data[3] << 8);
    const vt::ByteView png(data + 4, size - 4);
    const auto coverage = vt::decode_gray_png(png, width, height);
    if (!coverage) return 0;
    check(std::uint64_t{width} * height <= vt::kMaxRasterPixels);
    check(coverage->size() == std::size_t{width} * height);
    if (width == 0) return 0;  // the writer takes widths from 1
    const vt::Bytes again = vt::encode_gray_png(*coverage, width, height, vt::Rgb{1, 2, 3});
    check(vt::decode_gray_png(again, width, height) == coverage);
    return 0;
}
