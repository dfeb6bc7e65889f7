/*
 * Draws an equation scene into a coverage image, or measures its ink in ems. Rendering checks the
 * sizes, builds the scene, has fit_equation_scene choose the raster size and transform from the
 * ink bounds, then fills and encodes through rasterize_equation_scene. Both ways of fitting end in
 * centre_ink and differ in raster size and margins. Nothing is kept between calls, and the first
 * failing step's error is the result.
 */
#include "media/equation_raster/scene/render_equation.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "media/equation_raster/float_math.hpp"
#include "media/equation_raster/png/coverage_image.hpp"
#include "media/equation_raster/png/coverage_png.hpp"
#include "media/equation_raster/scene/coverage_fill.hpp"

namespace vt {

namespace {

// Layout units to ems, and so to pixels at one cell height per em.
constexpr float kEmPerUnit = 0.0078125f;

// The sides are tested before the product: natural sizes can slightly exceed 32 bits, and two such
// sides would overflow even the 64-bit multiplication.
bool within_raster_limits(std::uint64_t width, std::uint64_t height) {
    return width <= kMaxRasterSide && height <= kMaxRasterSide && width * height <= kMaxRasterPixels;
}

// The ink scaled by one factor into a width by height raster less the margin
// total, and centred. A NaN ink size counts 1 and a NaN quotient loses.
Affine centre_ink(const PathBounds& ink, float width, float height, float margins) {
    const float iw = ink.x_max - ink.x_min;
    const float ih = ink.y_max - ink.y_min;
    // The tighter axis decides the scale. Ink of 100 by 20 in a raster of 204 by 104 with margins
    // 4 allows 2 across and 5 down, so s = 2. The offsets then halve the space left over, 2 pixels
    // at the left and 32 at the top, and subtract the scaled ink corner so that the ink starts
    // there.
    const float s = std::fmin((width - margins) / std::fmax(iw, 1.0f), (height - margins) / std::fmax(ih, 1.0f));
    Affine t;
    t.sx = s;
    t.sy = s;
    t.tx = (width - s * iw) * 0.5f - s * ink.x_min;
    t.ty = (height - s * ih) * 0.5f - s * ink.y_min;
    return t;
}

}  // namespace

EquationImageResult<CellImage> rasterize_equation_scene(const EquationScene& scene, std::uint16_t cell_width,
                                                        std::uint16_t cell_height, Rgb colour, std::uint32_t width,
                                                        std::uint32_t height, const Affine& transform,
                                                        bool has_diagnostics, PixelOrigin origin) {
    auto coverage = fill_coverage(scene.paths, width, height, transform, origin);
    if (!coverage) return std::unexpected(coverage.error());
    const std::uint64_t columns = cells_spanned(width, cell_width);
    const std::uint64_t rows = cells_spanned(height, cell_height);
    // Tested before the casts below, which would otherwise silently drop the high bits of a larger
    // count.
    if (columns > 65535 || rows > 65535) return image_too_large();
    CellImage image;
    image.png = encode_gray_png(*coverage, width, height, colour);
    image.width = width;
    image.height = height;
    image.columns = static_cast<std::uint16_t>(columns);
    image.rows = static_cast<std::uint16_t>(rows);
    image.missing = scene.missing;
    image.has_diagnostics = has_diagnostics;
    return image;
}

Affine fit_ink_into_area(const PathBounds& ink, std::uint16_t cell_width, std::uint16_t cell_height, PixelSize area) {
    const float wf = static_cast<float>(area.width), hf = static_cast<float>(area.height);
    const float cell = static_cast<float>(std::min(cell_width, cell_height));
    // The doubled value is the total of both sides, as centre_ink expects. Cells of 10 by 20 ask
    // for 5 pixels a side, but an area of 40 by 12 allows only 12 / 4 = 3, giving margins of 6.
    // The quarter limit leaves at least half of the smaller side to the ink.
    const float margins = 2.0f * std::min(std::max(cell * 0.5f, 2.0f), std::min(wf, hf) * 0.25f);
    return centre_ink(ink, wf, hf, margins);
}

EquationImageResult<SceneFit> fit_equation_scene(const PathBounds& ink, std::uint16_t cell_width,
                                                 std::uint16_t cell_height, std::optional<PixelSize> area) {
    std::uint64_t w = 0, h = 0;
    if (area) {
        w = area->width;
        h = area->height;
    } else {
        // With a cell height of 32, k is 0.25 and ink 256 units wide needs 64 pixels, 68 with the
        // margins. The sum is taken in 64 bits so that a saturated size plus 4 stays too large
        // instead of wrapping to a small one.
        const float k = static_cast<float>(cell_height) * kEmPerUnit;
        w = std::uint64_t{saturating_u32(std::ceil(k * (ink.x_max - ink.x_min)))} + 4;
        h = std::uint64_t{saturating_u32(std::ceil(k * (ink.y_max - ink.y_min)))} + 4;
    }
    // Only a given area can be zero here, as a natural size is at least 4.
    if (w == 0 || h == 0) return std::unexpected(EquationImageError::invalid_cell_size());
    if (!within_raster_limits(w, h)) return image_too_large();

    SceneFit fit;
    fit.raster = {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
    // The raster must be set first, since it is passed on as the area to fit.
    fit.transform = area ? fit_ink_into_area(ink, cell_width, cell_height, fit.raster)
                         : centre_ink(ink, static_cast<float>(w), static_cast<float>(h), 4.0f);
    return fit;
}

EquationImageResult<CellImage> render_equation_image(const EquationPreview& preview, std::uint16_t cell_width,
                                                     std::uint16_t cell_height, Rgb colour,
                                                     std::optional<PixelSize> area) {
    if (cell_width == 0 || cell_height == 0) return std::unexpected(EquationImageError::invalid_cell_size());
    // fit_equation_scene tests the area again, but only after the layout; testing it here makes a
    // bad area fail before that work and before any layout error.
    if (area) {
        if (area->width == 0 || area->height == 0) return std::unexpected(EquationImageError::invalid_cell_size());
        if (!within_raster_limits(area->width, area->height)) return image_too_large();
    }
    auto scene = build_equation_scene(preview);
    if (!scene) return std::unexpected(scene.error());
    auto fit = fit_equation_scene(scene->ink_bounds, cell_width, cell_height, area);
    if (!fit) return std::unexpected(fit.error());
    return rasterize_equation_scene(*scene, cell_width, cell_height, colour, fit->raster.width, fit->raster.height,
                                    fit->transform, !preview.diagnostics.empty());
}

// Takes the extent from the ink bounds without margins or cell size: ink 256 units wide measures 2
// ems. A scene without paths measures as its root box, so neither side comes out as zero.
EquationImageResult<EquationExtent> measure_equation(const EquationPreview& preview) {
    auto scene = build_equation_scene(preview);
    if (!scene) return std::unexpected(scene.error());
    const PathBounds& ink = scene->ink_bounds;
    return EquationExtent{static_cast<double>((ink.x_max - ink.x_min) * kEmPerUnit),
                          static_cast<double>((ink.y_max - ink.y_min) * kEmPerUnit)};
}

}  // namespace vt
