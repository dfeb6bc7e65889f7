// Equations drawn into coverage images for the terminal and measured for
// pagination. Reentrant: the raster thread and the main thread may render
// and measure at once; the math font's glyph cache is the only shared state.
#pragma once

#include <cstdint>
#include <optional>

#include "media/equation/equation_preview.hpp"
#include "media/equation_raster/equation_image_error.hpp"
#include "media/equation_raster/path/vector_path.hpp"
#include "media/equation_raster/scene/coverage_fill.hpp"
#include "media/equation_raster/scene/equation_scene.hpp"
#include "media/graphic/cell_image.hpp"
#include "media/graphic/rgb.hpp"

namespace vt {

// A size in pixels.
struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Fills the scene through the transform into a width by height coverage
// raster whose top-left corner lies at the origin (a tile of a larger image)
// and encodes it as a CellImage spanning whole cells; missing comes from the
// scene. The caller guarantees non-zero cell sides and a raster
// within the limits. ImageTooLarge when the raster cannot be made or spans
// more than 65,535 columns or rows.
EquationImageResult<CellImage> rasterize_equation_scene(const EquationScene& scene, std::uint16_t cell_width,
                                                        std::uint16_t cell_height, Rgb colour, std::uint32_t width,
                                                        std::uint32_t height, const Affine& transform,
                                                        bool has_diagnostics, PixelOrigin origin = {});

// The raster size and transform of a scene: without an area, one cell height
// per em with a 2-pixel margin; with one, the ink fitted and centred in it.
// Fails as render_equation_image does for the sizes.
struct SceneFit {
    PixelSize raster;
    Affine transform;
};
// The transform that fits ink into an area of any size: margins of half the
// smaller cell side, at least 2 pixels and at most a quarter of the area's
// smaller side, one scale for both axes, the ink centred.
Affine fit_ink_into_area(const PathBounds& ink, std::uint16_t cell_width, std::uint16_t cell_height, PixelSize area);

EquationImageResult<SceneFit> fit_equation_scene(const PathBounds& ink, std::uint16_t cell_width,
                                                 std::uint16_t cell_height, std::optional<PixelSize> area);

// The preview drawn for cells of the given size, at its natural size or
// fitted into an area. Checks in this order: a zero cell side, then a zero
// area side (InvalidCellSize) or an area beyond the raster limits
// (ImageTooLarge), the layout, the raster size, the raster itself.
EquationImageResult<CellImage> render_equation_image(const EquationPreview& preview, std::uint16_t cell_width,
                                                     std::uint16_t cell_height, Rgb colour,
                                                     std::optional<PixelSize> area = std::nullopt);

// The width and height of the equation's ink in ems (layout units / 128).
struct EquationExtent {
    double width = 0;
    double height = 0;
};
EquationImageResult<EquationExtent> measure_equation(const EquationPreview& preview);

}  // namespace vt
