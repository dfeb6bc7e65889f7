// Any bytes read as a coverage PNG of a given size: the reader either refuses
// them or gives exactly width * height bytes, which the writer encodes into
// a file the reader gives back unchanged.
//
// Input: bytes 0 to 3 are the width and height (16 bits each, little-endian,
// so sizes beyond the raster limits occur too); the rest is the file.
#include <cstddef>
#include <cstdint>

#include "../fuzz_check.hpp"
#include "media/equation_raster/png/coverage_png.hpp"

using vt::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const auto width = static_cast<std::uint32_t>(data[0] | (data[1] << 8));
    const auto height = static_cast<std::uint32_t>(data[2] | (data[3] << 8));
    const vt::ByteView png(data + 4, size - 4);
    const auto coverage = vt::decode_gray_png(png, width, height);
    if (!coverage) return 0;
    check(std::uint64_t{width} * height <= vt::kMaxRasterPixels, "a raster beyond the budget was read");
    check(coverage->size() == std::size_t{width} * height, "not width * height bytes");
    if (width == 0) return 0;  // the writer takes widths from 1
    const vt::Bytes again = vt::encode_gray_png(*coverage, width, height, vt::Rgb{1, 2, 3});
    check(vt::decode_gray_png(again, width, height) == coverage, "the written file reads back differently");
    return 0;
}
