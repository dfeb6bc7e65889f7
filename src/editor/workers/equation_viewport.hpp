// A crop of an object image turned into a sixel or braille payload, at the
// block's display scale, under a raster budget, and the cache of such
// crops.
#pragma once

#include <cstdint>
#include <optional>

#include "base/io_error.hpp"
#include "editor/workers/graphic_payload.hpp"
#include "editor/workers/raster_worker.hpp"
#include "media/graphic/cell_image.hpp"
#include "media/graphic/rgb.hpp"

namespace vt {

inline constexpr std::string_view kViewportOverBudget = "Fallback equation viewport exceeds raster budget";
inline constexpr std::uint32_t kViewportSideLimit = 8192;
inline constexpr std::uint64_t kViewportPixelLimit = 8388608;
inline constexpr std::size_t kCropCacheLimit = 32;

// Each channel ((255 - a) * background + a * foreground + 127) / 255.
Rgb blend_rgb(Rgb background, Rgb foreground, std::uint8_t coverage);

// The visible part of the image in a block of block_cols columns: nothing
// for the text and kitty backends or an empty crop, else the payload;
// errors for a crop over the budget or an image that cannot be decoded.
IoResult<std::optional<GraphicPayload>> render_equation_viewport(const CellImage& image, const ObjectColors& colors,
                                                                 std::uint16_t cw, std::uint16_t ch,
                                                                 std::uint32_t block_cols, std::uint32_t hidden_rows,
                                                                 std::uint32_t available_rows,
                                                                 std::uint32_t hidden_cols, std::uint32_t visible_cols);

// The payload of a crop, converted once and kept in the crop cache.
IoResult<SharedPayload> cached_crop(RasterWorker& worker, const CropKey& crop, const CellImage& image);

}  // namespace vt
