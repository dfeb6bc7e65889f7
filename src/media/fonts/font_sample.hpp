// Font samples: a short text drawn with one face into a coverage image for
// the terminal, whole or one tile at a time. Runs on any thread; the face's
// caches are its only shared state, and no lock is held while filling.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/io_error.hpp"
#include "media/equation_raster/tiles/cell_image_tile.hpp"
#include "media/equation_raster/tiles/tile_grid.hpp"
#include "media/fonts/font_face.hpp"
#include "media/graphic/cell_image.hpp"
#include "media/graphic/rgb.hpp"

namespace vt {

inline constexpr std::string_view kFontSampleAllocationMessage = "Font sample allocation";

// The tile window of a sample laid out on a canvas of canvas_width by
// canvas_height pixels: the text's lines (sample_lines), each shaped and
// centred on its own, the block of lines centred vertically, scaled to fit
// the canvas less a margin (the smaller of the cell width and a quarter of
// the canvas's smaller side) on every side, and never below 0.001 pixel per
// font unit. The image's missing flag is set when the face lacks a
// character of a drawn line. Errors (generic kind): a tile with a zero side
// ("Font sample allocation"); a tile over 8192 pixels a side or 8,388,608
// pixels, refused before anything is allocated (the text of ImageTooLarge);
// a raster that cannot be made ("Font sample allocation"); the coverage
// encoder's.
IoResult<CellImage> render_font_sample(const FontFace& face, std::string_view text, std::uint16_t cell_width,
                                       std::uint16_t cell_height, std::uint32_t canvas_width,
                                       std::uint32_t canvas_height, Rgb colour, const TileRect& tile);

// One tile of a sample for a tiled drawing: rendered, placed at its cell
// offsets (the tile starts on a cell boundary) and, unless it is the whole
// canvas, trimmed to its inked cells; none for a tile without ink. A tile
// offset past 16 bits is a broken invariant (callers take tiles from
// tile_grid, which refuses such areas).
IoResult<std::optional<CellImageTile>> font_sample_tile(const FontFace& face, std::string_view text,
                                                        std::uint16_t cell_width, std::uint16_t cell_height,
                                                        std::uint32_t canvas_width, std::uint32_t canvas_height,
                                                        Rgb colour, const TileRect& tile);

}  // namespace vt
