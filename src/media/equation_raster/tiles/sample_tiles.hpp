// Font samples drawn into a cell area of any size, cut by the tile grid that
// equations use.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/io_error.hpp"
#include "media/equation_raster/tiles/cell_image_tile.hpp"
#include "media/fonts/font_face.hpp"
#include "media/graphic/rgb.hpp"

namespace vt {

// The sample text drawn with the face on a canvas of the whole area, as the
// tiles of tile_grid in its order (font_sample_tile): tiles without ink are
// left out, the others trimmed to their inked cells unless one tile covers
// the whole area. The grid's refusals come as I/O errors of the generic kind
// with the EquationImageError's text; otherwise the first tile's failure is
// the result.
IoResult<std::vector<CellImageTile>> split_raster_tiles(const FontFace& face, std::string_view text,
                                                        std::uint16_t cell_width, std::uint16_t cell_height,
                                                        std::uint32_t area_width, std::uint32_t area_height,
                                                        Rgb colour);

}  // namespace vt
