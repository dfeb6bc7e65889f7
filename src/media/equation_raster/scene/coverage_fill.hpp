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

// A width by height raster (rows from the top, 0 none to 255 full) with the
// paths filled in order. ImageTooLarge when the raster cannot be allocated
// or a path has more points or contours than one outline holds (a path is
// never split: its parts filled one after another would break the winding
// rule).
EquationImageResult<Bytes> fill_coverage(const std::vector<Path>& paths, std::uint32_t width, std::uint32_t height,
                                         const Affine& transform);

}  // namespace vt
