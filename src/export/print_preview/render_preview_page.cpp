/*
 * Renders one page through a chain of steps: pdfinfo gives the page size, preview_target_size the
 * pixel size, pdftoppm writes page.ppm, and parse_ppm turns it into the raster that is encoded as
 * PNG. Each step needs the result of the one before, and the first failure ends the chain with its
 * text. The render lock is held from start to end because each render of a snapshot uses the same
 * page.ppm.
 */
#include "export/print_preview/render_preview_page.hpp"

#include <fmt/format.h>

#include "base/regular_file.hpp"
#include "export/print_preview/pdfinfo_output.hpp"
#include "export/print_preview/ppm.hpp"
#include "export/print_preview/preview_messages.hpp"
#include "export/print_preview/preview_scale.hpp"
#include "export/print_preview/run_pdfinfo.hpp"
#include "export/process/run_with_limit.hpp"
#include "media/graphic/png_encoder.hpp"

namespace vt {

namespace {

std::unexpected<std::string> failure(std::string_view text) { return std::unexpected(std::string(text)); }

std::expected<void, std::string> run_pdftoppm(const PreviewSnapshot& snapshot, std::uint32_t page, PreviewPixels pixels,
                                              const CancelFlag& cancel, std::chrono::milliseconds limit) {
    ChildCommand command("pdftoppm");
    // -f and -l name the same page, so one page is rendered. With -singlefile no page number is
    // added to the output name, so the root "page" becomes the page.ppm that is read back later.
    command.arg("-f")
        .arg(std::to_string(page))
        .arg("-l")
        .arg(std::to_string(page))
        .arg("-singlefile")
        .arg("-scale-to-x")
        .arg(std::to_string(pixels.width))
        .arg("-scale-to-y")
        .arg(std::to_string(pixels.height))
        .arg((snapshot.folder / "document.pdf").native())
        .arg((snapshot.folder / "page").native());
    auto run = run_with_limit(std::move(command), limit, cancel);
    // No result means the program could not be run to its end; a run that ended with a failure
    // status is told apart below.
    if (!run) return std::unexpected(fmt::format(fmt::runtime(kPreviewNeedsPdftoppm), run.error().message));
    if (!run->status.success()) return failure(kPreviewPdftoppmFailed);
    return {};
}

std::expected<Bytes, std::string> read_page_ppm(const std::filesystem::path& path) {
    auto bytes = read_regular_file(path, kMaxPreviewPpmBytes);
    if (!bytes) {
        // Only the size limit gets a text of its own; other read errors keep theirs.
        if (bytes.error().kind == IoErrorKind::FileTooLarge) return failure(kPreviewRasterTooLarge);
        return std::unexpected(std::move(bytes.error().message));
    }
    return std::move(*bytes);
}

}  // namespace

std::expected<RenderedPage, std::string> render_preview_page(const SharedPreviewSnapshot& snapshot, std::uint32_t page,
                                                             std::uint32_t viewport_width,
                                                             std::uint32_t viewport_height, const CancelFlag& cancel,
                                                             const ToolLimits& limits) {
    // guard must live until the return: if it were released earlier, another render could replace
    // page.ppm before it is read.
    auto guard = snapshot->render_lock.lock();
    if (!guard) return std::unexpected(guard.error());
    // Pages count from 1, so with a page_count of 3, pages 0 and 4 are refused.
    if (page < 1 || page > snapshot->page_count || viewport_width == 0 || viewport_height == 0)
        return failure(kPreviewBadPage);
    auto info = run_pdfinfo(*snapshot, page, cancel, limits);
    if (!info) return std::unexpected(info.error());
    const auto size = parse_page_size(*info);
    if (!size) return failure(kPreviewNoPageSize);
    const PreviewPixels pixels = preview_target_size(size->width, size->height, viewport_width, viewport_height);
    if (auto rendered = run_pdftoppm(*snapshot, page, pixels, cancel, limits.pdftoppm); !rendered)
        return std::unexpected(rendered.error());
    auto bytes = read_page_ppm(snapshot->folder / "page.ppm");
    if (!bytes) return std::unexpected(bytes.error());
    auto image = parse_ppm(*bytes);
    if (!image) return failure(kPreviewBadPpm);
    // Catches a cancel that came after pdftoppm ended, before the work of encoding the PNG.
    if (cancel.is_cancelled()) return failure(kCancelledMessage);
    RenderedPage result;
    // The PNG is encoded first, because the next line moves the pixels out of image.
    result.png = encode_rgb_png(image->rgb, image->width, image->height);
    result.rgb = std::move(image->rgb);
    result.width = image->width;
    result.height = image->height;
    return result;
}

}  // namespace vt
