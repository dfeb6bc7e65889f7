/*
 * Crops an object image to its visible cells and converts it to sixel bytes or braille rows. Cell
 * counts become a pixel rectangle at the display scale, which is checked against the budget before
 * any output buffer is allocated. Each output pixel is then sampled from the source image. Palette
 * images go through as coverage values; others are decoded to colours and blended over the
 * background. The cached entry point runs this on a miss and keeps successful payloads.
 */
#include "editor/workers/equation_viewport.hpp"

#include <algorithm>

#include "media/equation_raster/png/coverage_image.hpp"
#include "media/graphic/image_codecs.hpp"
#include "terminal/braille/braille_raster.hpp"
#include "terminal/sixel/sixel_image.hpp"

namespace vt {

namespace {

// The PNG signature takes 8 bytes, the chunk length and type 8 more, then width, height and bit
// depth 9, so the colour type sits at 25.
constexpr std::size_t kPngColourTypeOffset = 25;
constexpr std::uint8_t kPaletteColourType = 3;

bool is_coverage_png(const Bytes& png) {
    return png.size() > kPngColourTypeOffset && png[kPngColourTypeOffset] == kPaletteColourType;
}

// Rounds up, so a partly covered cell counts as a whole one: 33 pixels in cells of 16 give (33 +
// 15) / 16 = 3. A zero divisor gives 0.
std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) { return b == 0 ? 0 : (a + b - 1) / b; }

// Where output pixels come from in the source image.
struct Sampling {
    std::uint64_t pw = 0;
    std::uint64_t ph = 0;
    std::uint64_t display_width = 0;
    std::uint64_t x0 = 0;  // hidden pixels at the display scale
    std::uint64_t y0 = 0;

    // The source pixel of an output pixel, none outside the image.
    std::optional<std::size_t> source(std::uint64_t x, std::uint64_t y) const {
        // Both axes use the width's ratio, which keeps the proportions. For a source 100 wide
        // shown 200 wide, output x 51 reads column 5100 / 200 = 25. The display width must not be
        // zero; the renderer returns before building a Sampling in that case.
        const std::uint64_t sx = (x0 + x) * pw / display_width;
        const std::uint64_t sy = (y0 + y) * pw / display_width;
        // Reached when the shown columns pass the image's right edge, or in the blank part of the
        // last cell row.
        if (sx >= pw || sy >= ph) return std::nullopt;
        return static_cast<std::size_t>(sy * pw + sx);
    }
};

// The weights add up to 256, so the shift by 8 keeps the range: white gives luma 255 and darkness
// 0, black gives 255. This matches coverage, where a higher value also means more ink.
std::uint8_t darkness(Rgb c) {
    const unsigned luma = (54U * c.red + 183U * c.green + 19U * c.blue) >> 8U;
    return static_cast<std::uint8_t>(255U - std::min(luma, 255U));
}

}  // namespace

// Adding 127 rounds to the nearest value, and the ends are exact: coverage 0 returns the
// background and 255 the foreground. Black over white at coverage 128 gives (127 * 255 + 127) /
// 255 = 127.
Rgb blend_rgb(Rgb background, Rgb foreground, std::uint8_t coverage) {
    const auto channel = [coverage](std::uint8_t b, std::uint8_t f) {
        return static_cast<std::uint8_t>(((255U - coverage) * b + unsigned{coverage} * f + 127U) / 255U);
    };
    return Rgb{channel(background.red, foreground.red), channel(background.green, foreground.green),
               channel(background.blue, foreground.blue)};
}

IoResult<std::optional<GraphicPayload>> render_equation_viewport(
    const CellImage& image, const ObjectColors& colors, std::uint16_t cw, std::uint16_t ch, std::uint32_t block_cols,
    std::uint32_t hidden_rows, std::uint32_t available_rows, std::uint32_t hidden_cols, std::uint32_t visible_cols) {
    const GraphicsBackend backend = colors.backend;
    if (backend != GraphicsBackend::Sixel && backend != GraphicsBackend::Braille) return std::nullopt;
    const std::uint64_t pw = image.width;
    const std::uint64_t ph = image.height;
    const std::uint64_t display_width = std::uint64_t{block_cols} * cw;
    if (pw == 0 || ph == 0 || display_width == 0 || ch == 0) return std::nullopt;
    // A 300 by 50 image in 20 columns of 10 pixels is 200 wide and 34 high, rounded up from 33.3.
    // With 16-pixel rows and one hidden, 18 pixels remain, so two rows are shown if available.
    const std::uint64_t display_height = ceil_div(ph * display_width, pw);
    const std::uint64_t hidden = std::uint64_t{hidden_rows} * ch;
    // The comparison comes first because an unsigned subtraction would wrap once the block is
    // scrolled wholly out of view.
    const std::uint64_t below = display_height > hidden ? display_height - hidden : 0;
    const std::uint64_t visible_rows = std::min<std::uint64_t>(available_rows, ceil_div(below, ch));
    const std::uint64_t out_w = std::uint64_t{visible_cols} * cw;
    const std::uint64_t out_h = visible_rows * ch;
    if (out_w == 0 || out_h == 0) return std::nullopt;
    // The pixel limit is the tighter one for large crops: 4096 by 2048 just fits, while 8192 by
    // 8192 passes both side tests and fails on the product.
    if (out_w > kViewportSideLimit || out_h > kViewportSideLimit || out_w * out_h > kViewportPixelLimit) {
        return std::unexpected(IoError::other(std::string(kViewportOverBudget)));
    }
    const auto w = static_cast<std::uint32_t>(out_w);
    const auto h = static_cast<std::uint32_t>(out_h);
    const Sampling sampling{pw, ph, display_width, std::uint64_t{hidden_cols} * cw, hidden};
    const auto rows16 = static_cast<std::uint16_t>(std::min<std::uint64_t>(visible_rows, 65535));
    const auto cols16 = static_cast<std::uint16_t>(std::min<std::uint32_t>(visible_cols, 65535));

    if (is_coverage_png(image.png)) {
        auto coverage = decode_coverage_image(image);
        if (!coverage) return std::unexpected(coverage.error());
        Bytes out;
        // At 1:1 with nothing cut or padded, the decoded buffer is already the output and is moved
        // instead of sampled. This needs the image height to be a whole number of cell rows.
        if (hidden_cols == 0 && hidden_rows == 0 && display_width == pw && out_w == pw && out_h == ph &&
            coverage->size() == pw * ph) {
            out = std::move(*coverage);
        } else {
            // Zero is no coverage, so pixels outside the image stay empty.
            out.assign(static_cast<std::size_t>(out_w * out_h), 0);
            for (std::uint64_t y = 0; y < out_h; ++y) {
                for (std::uint64_t x = 0; x < out_w; ++x) {
                    const auto at = sampling.source(x, y);
                    if (at && *at < coverage->size()) out[static_cast<std::size_t>(y * out_w + x)] = (*coverage)[*at];
                }
            }
        }
        if (backend == GraphicsBackend::Sixel) {
            auto sixel = encode_coverage_sixel(out, w, h, colors.text, colors.background);
            if (!sixel) return std::unexpected(sixel.error());
            return GraphicPayload{SixelBytes{std::move(*sixel)}};
        }
        auto rows = braille_raster(out, w, h, cols16, rows16);
        if (!rows) return std::unexpected(rows.error());
        return GraphicPayload{TextRows{std::move(*rows)}};
    }

    auto decoded = decode_png(image.png);
    if (!decoded) return std::unexpected(decoded.error());
    // Sampling computes indexes from the recorded width, so a different decoded width would read
    // pixels from the wrong rows.
    if (decoded->width != pw || decoded->height != ph) {
        return std::unexpected(IoError::invalid_data("Preview image size does not match its record"));
    }
    const Bytes rgba = to_rgba8(*decoded);
    // Sixel output takes three colour bytes per pixel, braille one darkness byte.
    Bytes out(static_cast<std::size_t>(out_w * out_h * (backend == GraphicsBackend::Sixel ? 3 : 1)), 0);
    for (std::uint64_t y = 0; y < out_h; ++y) {
        for (std::uint64_t x = 0; x < out_w; ++x) {
            Rgb colour = colors.background;
            if (const auto at = sampling.source(x, y); at && (*at + 1) * 4 <= rgba.size()) {
                const std::size_t p = *at * 4;
                colour = blend_rgb(colors.background, Rgb{rgba[p], rgba[p + 1], rgba[p + 2]}, rgba[p + 3]);
            }
            const auto index = static_cast<std::size_t>(y * out_w + x);
            if (backend == GraphicsBackend::Sixel) {
                out[index * 3] = colour.red;
                out[index * 3 + 1] = colour.green;
                out[index * 3 + 2] = colour.blue;
            } else {
                out[index] = darkness(colour);
            }
        }
    }
    if (backend == GraphicsBackend::Sixel) {
        auto sixel = encode_rgb_sixel(out, w, h);
        if (!sixel) return std::unexpected(sixel.error());
        return GraphicPayload{SixelBytes{std::move(*sixel)}};
    }
    auto rows = braille_raster(out, w, h, cols16, rows16);
    if (!rows) return std::unexpected(rows.error());
    return GraphicPayload{TextRows{std::move(*rows)}};
}

// A hit returns without looking at the image, so the key must stand for that very image. Errors
// and empty crops are not stored and are worked out again on the next call; an empty crop comes
// back as a null pointer, not as an error.
IoResult<SharedPayload> cached_crop(RasterWorker& worker, const CropKey& crop, const CellImage& image) {
    if (const auto known = worker.crop_payloads.find(crop); known != worker.crop_payloads.end()) return known->second;
    auto payload =
        render_equation_viewport(image, crop.key.colors, crop.key.cell_width, crop.key.cell_height, crop.block_cols,
                                 crop.hidden_rows, crop.available_rows, crop.hidden_cols, crop.visible_cols);
    if (!payload) return std::unexpected(payload.error());
    if (!*payload) return SharedPayload{};
    // The whole cache is dropped when it holds 32 crops, with no order of use kept. Payloads
    // already handed out live on through their shared pointers.
    if (worker.crop_payloads.size() >= kCropCacheLimit) worker.crop_payloads.clear();
    auto shared = std::make_shared<const GraphicPayload>(std::move(**payload));
    worker.crop_payloads.emplace(crop, shared);
    return SharedPayload(std::move(shared));
}

}  // namespace vt
