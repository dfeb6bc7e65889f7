// Pictures as PNG files: the terminal preview and the export beside documents.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "media/graphic/cell_image.hpp"
#include "media/graphic/originals/original_image.hpp"

namespace vt {

// The pixel size a preview is scaled to: the picture fitted, with its aspect
// ratio kept, into target_width x 2048 pixels (small pictures are enlarged);
// each side rounded to the nearest pixel and at least 1.
struct PreviewSize {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    friend bool operator==(const PreviewSize&, const PreviewSize&) = default;
};
PreviewSize preview_size(std::uint32_t width, std::uint32_t height, std::uint32_t target_width);

// The target width of a preview: one cell column for every 1/10 inch of the
// display width (120 units, rounded up; 1 to 80 columns) times the cell width
// (0 counts as 1), at most 2048 pixels.
std::uint32_t preview_target_width(std::uint16_t display_width, std::uint16_t cell_width);

// A colour preview for the terminal: the picture scaled with a triangle
// filter to preview_size and encoded as an 8-bit RGBA PNG, with the cells it
// covers for this cell size (pixels).
IoResult<CellImage> graphic_preview_image(const OriginalImage& image, std::uint16_t cell_width,
                                          std::uint16_t cell_height);

// The picture at full size as a PNG file: 8-bit RGBA for PNG and JPEG
// originals (transparency kept), 8-bit RGB for WPG pictures. Every error,
// a refused picture included, has the generic kind.
IoResult<Bytes> graphic_export_png(const OriginalImage& image);

}  // namespace vt
