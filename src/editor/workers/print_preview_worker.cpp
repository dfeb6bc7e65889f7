/*
 * Turns a job into a finished page on the worker thread. The snapshot comes from the job or is
 * generated from its document, then one page is rendered, padded to whole terminal cells and
 * encoded. Each stage returns its error text at once, so later stages run only on good input. The
 * worker wraps either outcome in the reply with the job's generation and request, which lets the
 * receiver match it to its own state.
 */
#include "editor/workers/print_preview_worker.hpp"

#include <algorithm>
#include <limits>

#include "export/print_preview/preview_messages.hpp"
#include "media/graphic/png_encoder.hpp"
#include "terminal/braille/braille_raster.hpp"
#include "terminal/sixel/sixel_image.hpp"

namespace vt {

namespace {

// Division rounded up; the cell must not be 0. For example, 100 pixels over cells of 8 give 107 /
// 8 = 13.
std::uint64_t cells_over(std::uint64_t pixels, std::uint64_t cell) { return (pixels + cell - 1) / cell; }

}  // namespace

Bytes ppm_darkness(ByteView rgb) {
    Bytes out(rgb.size() / 3);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The smallest channel decides, so a saturated colour counts as ink: pure red (255, 0, 0)
        // gives 255, and white gives 0.
        const std::uint8_t lightest = std::min({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
        out[i] = static_cast<std::uint8_t>(255 - lightest);
    }
    return out;
}

std::expected<PaddedPage, std::string> pad_to_cells(const RenderedPage& raster, std::uint16_t cell_width,
                                                    std::uint16_t cell_height) {
    if (cell_width == 0 || cell_height == 0) return std::unexpected(std::string(kInvalidPreviewCellSize));
    const std::uint64_t width = raster.width;
    const std::uint64_t height = raster.height;
    // The copy loop below trusts this size match; a shorter buffer would be read past its end.
    if (width == 0 || height == 0 || raster.rgb.size() != width * height * 3) {
        return std::unexpected(std::string(kPreviewBadPpm));
    }
    const std::uint64_t columns = cells_over(width, cell_width);
    const std::uint64_t rows = cells_over(height, cell_height);
    const std::uint64_t padded_width = columns * cell_width;
    const std::uint64_t padded_height = rows * cell_height;
    constexpr std::uint64_t kMaxCells = std::numeric_limits<std::uint16_t>::max();
    // Checked before the canvas is allocated. It also keeps the narrowing casts below exact, since
    // columns and rows fit 16 bits and the sides fit 32.
    if (padded_width * padded_height > kPreviewCanvasPixels || columns > kMaxCells || rows > kMaxCells) {
        return std::unexpected(std::string(kPreviewPaddingOverBudget));
    }
    PaddedPage out;
    out.width = static_cast<std::uint32_t>(padded_width);
    out.height = static_cast<std::uint32_t>(padded_height);
    out.columns = static_cast<std::uint16_t>(columns);
    out.rows = static_cast<std::uint16_t>(rows);
    out.rgb.assign(padded_width * padded_height * 3, 255);
    // A raster of 100 x 50 with cells of 8 x 16 takes 13 x 4 cells, a canvas of 104 x 64, with
    // left 2 and top 7. An odd remainder puts the extra pixel on the right or at the bottom.
    const std::uint64_t left = (padded_width - width) / 2;
    const std::uint64_t top = (padded_height - height) / 2;
    const std::size_t row_bytes = width * 3;
    for (std::uint64_t y = 0; y < height; ++y) {
        const auto from = raster.rgb.begin() + static_cast<std::ptrdiff_t>(y * row_bytes);
        // The canvas row is wider than the raster row, so rows are copied one by one. In the
        // example above, row 0 starts at byte (7 * 104 + 2) * 3 = 2190.
        const auto to = out.rgb.begin() + static_cast<std::ptrdiff_t>(((top + y) * padded_width + left) * 3);
        std::copy(from, from + static_cast<std::ptrdiff_t>(row_bytes), to);
    }
    return out;
}

std::expected<PreviewReady, std::string> prepare_preview_page(const PrintPreviewJob& job,
                                                              const PreviewServices& services) {
    SharedPreviewSnapshot snapshot = job.snapshot;
    if (!snapshot) {
        if (!job.document) return std::unexpected(std::string(kMissingPreviewSnapshot));
        auto made = services.generate(*job.document, job.cancel);
        if (!made) return std::unexpected(std::move(made.error()));
        snapshot = std::move(*made);
    }
    const PreviewRequest& request = job.request;
    auto raster = services.render(snapshot, request.page, request.viewport_width, request.viewport_height, job.cancel);
    if (!raster) return std::unexpected(std::move(raster.error()));
    auto padded = pad_to_cells(*raster, request.cell_width, request.cell_height);
    if (!padded) return std::unexpected(std::move(padded.error()));

    PreviewPage page;
    page.png = encode_rgb_png(padded->rgb, padded->width, padded->height);
    page.width = padded->width;
    page.height = padded->height;
    page.columns = padded->columns;
    page.rows = padded->rows;
    if (request.backend == GraphicsBackend::Braille) {
        auto rows =
            braille_raster(ppm_darkness(padded->rgb), padded->width, padded->height, padded->columns, padded->rows);
        if (!rows) return std::unexpected(std::move(rows.error().message));
        page.braille = std::move(*rows);
    } else if (request.backend == GraphicsBackend::Sixel) {
        auto sixel = encode_rgb_sixel(padded->rgb, padded->width, padded->height);
        if (!sixel) return std::unexpected(std::move(sixel.error().message));
        page.sixel = std::move(*sixel);
    }
    // Moved only now, because the encoders above still read these bytes.
    page.rgb = std::move(padded->rgb);
    // The encoding steps are not given the cancel flag, so a cancellation during them is noticed
    // here.
    if (job.cancel.is_cancelled()) return std::unexpected(std::string(kCancelledMessage));
    return PreviewReady{std::move(snapshot), std::make_shared<const PreviewPage>(std::move(page))};
}

void print_preview_worker(PrintPreviewJob job, const PreviewServices& services) {
    auto outcome = prepare_preview_page(job, services);
    (void)job.reply.try_send(PrintPreviewResult{job.generation, std::move(outcome), job.request});
}

}  // namespace vt
