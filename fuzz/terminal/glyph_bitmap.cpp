// Glyph bitmap files of any bytes, as users write them: the reader gives a
// bitmap of 1 to 256 pixels a side holding only 0 and 1, which reads back
// the same when written out again, or nothing; and the bitmap fits inside
// every canvas it is drawn into, with and without a text scale.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../fuzz_check.hpp"
#include "base/bytes.hpp"
#include "terminal/legacy_glyph/glyph_bitmap.hpp"
#include "terminal/legacy_glyph/glyph_canvas.hpp"
#include "terminal/text_sizing/text_scale.hpp"

namespace {

std::string write_pbm(const vt::GlyphBitmap& bitmap) {
    std::string text = "P1\n" + std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) + "\n";
    for (std::uint8_t pixel : bitmap.pixels) text += pixel ? "1 " : "0 ";
    return text;
}

void check_canvas(const vt::GlyphBitmap& bitmap, std::uint32_t width, std::uint32_t height,
                  const std::optional<vt::TextScale>& scale) {
    const vt::GlyphBox box = vt::glyph_box(bitmap, width, height, scale);
    vt::fuzz::check(box.width >= 1 && box.height >= 1, "the box holds a pixel");
    vt::fuzz::check(box.left + box.width <= width && box.top + box.height <= height, "the box lies inside the canvas");
    const auto canvas = vt::draw_glyph_canvas(bitmap, width, height, scale);
    vt::fuzz::check(canvas.has_value() && canvas->coverage.size() == std::size_t{width} * height,
                    "the canvas is drawn whole");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bitmap = vt::glyph_bitmap_from_bytes(vt::ByteView(data, size));
    if (!bitmap) return 0;
    vt::fuzz::check(bitmap->width >= 1 && bitmap->width <= vt::kGlyphBitmapMaxSide, "width 1 to 256");
    vt::fuzz::check(bitmap->height >= 1 && bitmap->height <= vt::kGlyphBitmapMaxSide, "height 1 to 256");
    vt::fuzz::check(bitmap->pixels.size() == std::size_t{bitmap->width} * bitmap->height, "one byte a pixel");
    for (std::uint8_t pixel : bitmap->pixels) vt::fuzz::check(pixel <= 1, "pixels are 0 or 1");
    vt::fuzz::check(vt::parse_pbm(write_pbm(*bitmap)) == bitmap, "the bitmap reads back the same");

    // Canvas sizes and a scale from the input's first bytes.
    const std::uint32_t width = 1 + data[0] % 48;
    const std::uint32_t height = 1 + data[size / 2] % 48;
    const vt::TextScale scale{1, static_cast<std::uint8_t>(data[size - 1] % 17),
                              static_cast<std::uint8_t>(data[size - 1] / 17 % 16),
                              static_cast<std::uint8_t>(data[size - 1] & 1)};
    check_canvas(*bitmap, width, height, std::nullopt);
    check_canvas(*bitmap, width, height, scale);
    for (const vt::TextScale& step : vt::text_scale_table()) check_canvas(*bitmap, width, height, step);
    return 0;
}
