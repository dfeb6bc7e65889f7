/*
 * Converts between coverage rasters and images measured in terminal cells. Encoding checks the
 * sides, the limits and the byte count in that order before it writes the PNG and counts the cells
 * covered; decoding hands the image's stored size to the PNG reader and turns its failure into one
 * fixed error.
 */
#include "media/equation_raster/png/coverage_image.hpp"

#include "media/equation_raster/equation_image_error.hpp"
#include "media/equation_raster/png/coverage_png.hpp"

namespace vt {

std::uint64_t cells_spanned(std::uint32_t pixels, std::uint16_t cell) {
    // Widened to 64 bits so that the addition cannot wrap. 17 pixels over cells of 8 give 24 / 8 =
    // 3. The cell must not be 0.
    return (std::uint64_t{pixels} + cell - 1) / cell;
}

IoResult<CellImage> encode_coverage_image(ByteView coverage, std::uint32_t width, std::uint32_t height,
                                          std::uint16_t cell_width, std::uint16_t cell_height, Rgb colour,
                                          bool missing) {
    if (width == 0 || height == 0) {
        return std::unexpected(IoError::other(EquationImageError::invalid_cell_size().message()));
    }
    if (width > kMaxRasterSide || height > kMaxRasterSide || std::uint64_t{width} * height > kMaxRasterPixels) {
        return std::unexpected(IoError::other(EquationImageError::image_too_large().message()));
    }
    // A zero cell side has to be refused before cells_spanned divides by it.
    if (coverage.size() != std::uint64_t{width} * height || cell_width == 0 || cell_height == 0) {
        return std::unexpected(IoError::other(std::string(kInvalidCoverageRasterMessage)));
    }
    CellImage image;
    image.png = encode_gray_png(coverage, width, height, colour);
    image.width = width;
    image.height = height;
    // At most 8192 pixels a side, so the counts fit.
    image.columns = static_cast<std::uint16_t>(cells_spanned(width, cell_width));
    image.rows = static_cast<std::uint16_t>(cells_spanned(height, cell_height));
    image.missing = missing;
    return image;
}

IoResult<Bytes> decode_coverage_image(const CellImage& image) {
    auto pixels = decode_gray_png(image.png, image.width, image.height);
    if (!pixels) return std::unexpected(IoError::other(std::string(kInvalidEquationRasterMessage)));
    return std::move(*pixels);
}

}  // namespace vt
