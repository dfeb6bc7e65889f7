// Fuzz target: what the print preview and the typesetting read from other
// programs. The same bytes go to the P6 reader (with its token walk), to the
// pdfinfo line readers and to the transcript cut. Checks that an accepted
// raster has exactly its pixels within the limit, that a page size is finite
// and positive and scales into the viewport, and that a transcript is valid
// UTF-8 of at most 4,000 bytes behind its mark.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/utf8.hpp"
#include "export/print_preview/pdfinfo_output.hpp"
#include "export/print_preview/ppm.hpp"
#include "export/print_preview/preview_scale.hpp"
#include "export/process/log_tail.hpp"

#include "../fuzz_check.hpp"

namespace {

using namespace vt;

using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto image = parse_ppm(bytes)) {
        check(image->width >= 1 && image->height >= 1, "empty raster accepted");
        check(std::uint64_t{image->width} * image->height <= kMaxPpmPixels, "raster over the pixel limit");
        check(image->rgb.size() == std::size_t{image->width} * image->height * 3, "raster size differs");
    }
    std::size_t position = 0;
    std::size_t tokens = 0;
    while (auto token = next_ppm_token(bytes, position)) {
        check(!token->empty() && position <= size, "empty token or position past the end");
        ++tokens;
    }
    check(position == size && tokens <= size, "token walk did not reach the end");

    (void)parse_page_count(text);
    if (auto page = parse_page_size(text)) {
        check(std::isfinite(page->width) && std::isfinite(page->height) && page->width > 0 && page->height > 0,
              "page size not finite and positive");
        const std::uint32_t side = size % 4096 + 1;
        const PreviewPixels pixels = preview_target_size(page->width, page->height, side, 4097 - side);
        check(pixels.width >= 1 && pixels.height >= 1, "empty render size");
        check(pixels.width <= std::min<std::uint32_t>(side, kMaxPreviewSide) &&
                  pixels.height <= std::min<std::uint32_t>(4097 - side, kMaxPreviewSide),
              "render size outside the viewport");
    }

    const std::string transcript = transcript_of(text.substr(0, size / 2), text.substr(size / 2));
    check(is_valid_utf8(transcript), "transcript not UTF-8");
    check(transcript.size() <= kLogTailBytes + 3, "transcript too long");
    return 0;
}
