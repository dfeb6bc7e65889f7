// Filling paths into a coverage raster with FreeType's anti-aliasing
// rasteriser: each path through a transform, one after another, non-zero
// winding, blended source-over (coverage c over a gives c + a (1 - c)).
#pragma once

#include <cstdint>
#include <vector>

#include "base/bytes.hpp"
#include "media/equation_raster/equation_image_error.hpp"
#include "media/equation_raster/path/vector_path.hpp"

namespace vt {

// The rasteriser's outlines count points and contours in 16 signed bits.
inline constexpr std::size_t kMaxOutlinePoints = 32'767;

// Where a raster's top-left corner lies, in whole pixels, in the space the
// transforms map to. A tile of a larger image is filled with the image's own
// transforms and the tile's origin: the points are rounded to the
// rasteriser's grid first and the origin taken off afterwards, so tiles agree
// pixel for pixel with the image drawn whole.
struct PixelOrigin {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

// A width by height coverage raster (rows from the top, 0 none to 255 full)
// that paths are filled into one after another.
class CoverageRaster {
  public:
    // A transparent raster; ImageTooLarge when it cannot be allocated.
    static EquationImageResult<CoverageRaster> create(std::uint32_t width, std::uint32_t height,
                                                      PixelOrigin origin = {});

    // Fills one path through the transform. ImageTooLarge when the path has
    // more points or contours than one outline holds (a path is never split:
    // its parts filled one after another would break the winding rule) or the
    // rasteriser fails; the raster keeps what was filled before.
    EquationImageResult<void> fill(const Path& path, const Affine& transform);

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    const Bytes& pixels() const { return pixels_; }
    Bytes take_pixels() && { return std::move(pixels_); }

  private:
    CoverageRaster() = default;
    Bytes pixels_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    PixelOrigin origin_;
};

// A raster with the paths filled in order through one transform; the first
// failure of create or fill is the result.
EquationImageResult<Bytes> fill_coverage(const std::vector<Path>& paths, std::uint32_t width, std::uint32_t height,
                                         const Affine& transform, PixelOrigin origin = {});

}  // namespace vt
