// Equation source of any bytes rendered at small cell sizes, naturally or
// fitted into a small area: rendering either fails with one of its two
// errors or gives a coverage image within the raster limits that reads back
// at its size, spanning the cells its size asks; measuring agrees with it.
//
// Input: byte 0 picks the cell width (1 to 16), byte 1 the cell height (1 to
// 32), byte 2 an area when odd (bytes 3 and 4 its sides, 4 to 1024 pixels);
// the rest is the source.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "../fuzz_check.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/equation_raster/png/coverage_png.hpp"
#include "media/equation_raster/scene/render_equation.hpp"

using vt::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const auto cell_width = static_cast<std::uint16_t>(1 + data[0] % 16);
    const auto cell_height = static_cast<std::uint16_t>(1 + data[1] % 32);
    std::optional<vt::PixelSize> area;
    if (data[2] & 1) area = vt::PixelSize{4u + data[3] * 4u, 4u + data[4] * 4u};
    const std::string_view source(reinterpret_cast<const char*>(data + 5), size - 5);
    const vt::EquationPreview preview = vt::equation_from_source(source);

    const auto image = vt::render_equation_image(preview, cell_width, cell_height, vt::Rgb{255, 176, 0}, area);
    const auto extent = vt::measure_equation(preview);
    // Only the layout can fail measuring, and it fails rendering the same way.
    check(extent.has_value() || (!image && image.error() == extent.error()), "measuring failed but rendering did not");
    if (!image) {
        check(image.error() == vt::EquationImageError::image_too_large(), "a valid cell size was refused");
        return 0;
    }
    check(extent.has_value() && extent->width >= 0 && extent->height >= 0, "negative or missing extent");
    check(image->width >= 1 && image->width <= vt::kMaxRasterSide, "width outside the raster limits");
    check(image->height >= 1 && image->height <= vt::kMaxRasterSide, "height outside the raster limits");
    check(std::uint64_t{image->width} * image->height <= vt::kMaxRasterPixels, "more pixels than the budget");
    if (area) check(image->width == area->width && image->height == area->height, "not the area's size");
    check(image->columns == (image->width + cell_width - 1) / cell_width, "columns");
    check(image->rows == (image->height + cell_height - 1) / cell_height, "rows");
    check(image->has_diagnostics == !preview.diagnostics.empty(), "diagnostics flag");
    const auto coverage = vt::decode_gray_png(image->png, image->width, image->height);
    check(coverage.has_value() && coverage->size() == std::size_t{image->width} * image->height,
          "the image does not read back");
    return 0;
}
