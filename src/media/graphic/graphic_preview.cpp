/*
 * Produces PNG files from a stored original, either scaled to terminal cells or at full size. Both
 * paths choose the decoder by the WPG signature. The preview brings either kind into a CodecImage,
 * derives its size from the display width and cell width, then scales, converts to RGBA and
 * encodes; the export encodes the decoded pixels without scaling.
 */
#include "media/graphic/graphic_preview.hpp"

#include <algorithm>
#include <cmath>

#include "media/graphic/codec_image.hpp"
#include "media/graphic/image_codecs.hpp"
#include "media/graphic/png_encoder.hpp"
#include "media/graphic/triangle_scale.hpp"
#include "media/graphic/wpg_signature.hpp"

namespace vt {
namespace {

constexpr std::uint32_t kPreviewSideLimit = 2048;

// The picture in its decoder's layout (PNG, JPEG) or as 8-bit RGB (WPG).
IoResult<CodecImage> decode_for_png(const OriginalImage& image) {
    const ByteView bytes = image.view();
    if (!is_wpg(bytes)) return decode_with_codecs(bytes);
    auto decoded = decode_image_rgba(image);
    if (!decoded) return std::unexpected(decoded.error());
    // The buffer must hold three bytes a pixel before it is relabelled as Rgb8; the sides are
    // multiplied in 64 bits so the product cannot wrap.
    const auto needed = checked_mul<std::uint64_t>(std::uint64_t{decoded->width} * decoded->height, 3);
    if (!needed || decoded->pixels.size() < *needed)
        return std::unexpected(IoError::invalid_data("Invalid native image"));
    CodecImage out;
    out.layout = PixelLayout::Rgb8;
    out.width = decoded->width;
    out.height = decoded->height;
    out.data = std::move(decoded->pixels);
    // Drops surplus bytes, because a CodecImage holds exactly its pixels.
    out.data.resize(*needed);
    return out;
}

}  // namespace

PreviewSize preview_size(std::uint32_t width, std::uint32_t height, std::uint32_t target_width) {
    // The smaller ratio wins so that both limits hold: 100 x 50 with target 480 takes min(4.8,
    // 40.96) and becomes 480 x 240. A zero side counts as 1 to avoid dividing by zero.
    const double ratio = std::min(static_cast<double>(target_width) / std::max<std::uint32_t>(width, 1),
                                  static_cast<double>(kPreviewSideLimit) / std::max<std::uint32_t>(height, 1));
    auto side = [ratio](std::uint32_t v) {
        // Very flat pictures need the minimum: 8000 x 10 at target 80 has ratio 0.01, and the
        // height 0.1 would round to 0.
        return static_cast<std::uint32_t>(std::max(1.0, std::round(static_cast<double>(v) * ratio)));
    };
    return {side(width), side(height)};
}

std::uint32_t preview_target_width(std::uint16_t display_width, std::uint16_t cell_width) {
    // A display width of 7200 gives 7319 / 120 = 60 columns, or 600 pixels with cells 10 wide.
    // Width 0 still gets one column.
    const std::uint32_t columns = std::clamp<std::uint32_t>((display_width + 119u) / 120u, 1, 80);
    const std::uint32_t cell = cell_width ? cell_width : 1;
    return std::min(columns * cell, kPreviewSideLimit);
}

IoResult<CellImage> graphic_preview_image(const OriginalImage& image, std::uint16_t cell_width,
                                          std::uint16_t cell_height) {
    auto decoded = decode_for_png(image);
    if (!decoded) return std::unexpected(decoded.error());
    const PreviewSize size =
        preview_size(decoded->width, decoded->height, preview_target_width(image.display_width(), cell_width));
    const CodecImage scaled = scale_triangle(*decoded, size.width, size.height);
    // to_rgba8 takes the layout from the scaled picture, so the encoder gets RGBA whatever the
    // source had.
    auto png = encode_rgba_png_file(to_rgba8(scaled), scaled.width, scaled.height);
    if (!png) return std::unexpected(png.error());
    const std::uint32_t cw = cell_width ? cell_width : 1;
    const std::uint32_t ch = cell_height ? cell_height : 1;
    CellImage cell;
    cell.png = std::move(*png);
    cell.width = scaled.width;
    cell.height = scaled.height;
    // A partly covered cell counts in full: 605 pixels over cells 10 wide give 614 / 10 = 61
    // columns.
    cell.columns = static_cast<std::uint16_t>(std::min<std::uint32_t>((scaled.width + cw - 1) / cw, 0xFFFF));
    cell.rows = static_cast<std::uint16_t>(std::min<std::uint32_t>((scaled.height + ch - 1) / ch, 0xFFFF));
    return cell;
}

IoResult<Bytes> graphic_export_png(const OriginalImage& image) {
    // Every failure of the export, a refused picture included, reaches the
    // caller with the generic kind and its own message.
    auto generic = [](const IoError& error) { return std::unexpected(IoError::other(error.message)); };
    const ByteView bytes = image.view();
    if (is_wpg(bytes)) {
        auto decoded = decode_image_rgba(image);
        if (!decoded) return generic(decoded.error());
        return encode_rgb_png_file(decoded->pixels, decoded->width, decoded->height);
    }
    auto decoded = decode_with_codecs(bytes);
    if (!decoded) return generic(decoded.error());
    return encode_rgba_png_file(to_rgba8(*decoded), decoded->width, decoded->height);
}

}  // namespace vt
