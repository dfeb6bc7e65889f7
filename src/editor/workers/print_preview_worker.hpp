// The body of the "print-preview" thread: typeset the document unless a
// snapshot is on hand, rasterise the requested page, pad it to whole cells
// on a white canvas, and encode it for the backend. It answers exactly one
// reply.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "editor/workers/print_preview_job.hpp"

namespace vt {

inline constexpr std::string_view kMissingPreviewSnapshot = "Missing preview snapshot";
inline constexpr std::string_view kInvalidPreviewCellSize = "Invalid preview cell size";
inline constexpr std::string_view kPreviewPaddingOverBudget = "Preview cell padding exceeds raster budget";
// The padded canvas holds at most this many pixels.
inline constexpr std::uint64_t kPreviewCanvasPixels = 4194304;

// One byte a pixel, more is darker: 255 - min(red, green, blue).
Bytes ppm_darkness(ByteView rgb);

// The page centred on a white canvas of whole cells: its size, the cells
// and the RGB bytes. Fails for a cell side of 0, a canvas over the budget,
// or a raster whose bytes do not match its size.
struct PaddedPage {
    Bytes rgb;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
};
std::expected<PaddedPage, std::string> pad_to_cells(const RenderedPage& raster, std::uint16_t cell_width,
                                                    std::uint16_t cell_height);

// Prepares the job's page; any failure is its text.
std::expected<PreviewReady, std::string> prepare_preview_page(const PrintPreviewJob& job,
                                                              const PreviewServices& services);

// The thread body: prepares the page and sends the one reply (dropped when
// nobody listens any more).
void print_preview_worker(PrintPreviewJob job, const PreviewServices& services);

}  // namespace vt
