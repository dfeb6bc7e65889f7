// Rendering one page of a preview snapshot with Poppler: pdfinfo for the
// page size, pdftoppm for the pixels (a P6 file, page.ppm, in the snapshot's
// folder), then the raster and its PNG.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "base/bytes.hpp"
#include "export/print_preview/preview_snapshot.hpp"
#include "export/process/cancel_flag.hpp"
#include "export/process/tool_limits.hpp"

namespace vt {

// page.ppm may hold at most 2048 × 2048 × 3 + 1024 bytes; one byte more is
// read at most.
inline constexpr std::uint64_t kMaxPreviewPpmBytes = 12583936;

struct RenderedPage {
    Bytes png;                 // the raster as an RGB PNG file
    Bytes rgb;                 // 3 bytes a pixel, rows top to bottom
    std::uint32_t width = 0;   // at least 1
    std::uint32_t height = 0;  // at least 1; width × height at most 4,194,304
};

// Renders page (from 1) scaled to fit the viewport, holding the snapshot's
// render lock throughout. Errors are texts for the status line; the
// page and viewport are checked before any program runs.
std::expected<RenderedPage, std::string> render_preview_page(const SharedPreviewSnapshot& snapshot, std::uint32_t page,
                                                             std::uint32_t viewport_width,
                                                             std::uint32_t viewport_height, const CancelFlag& cancel,
                                                             const ToolLimits& limits = {});

}  // namespace vt
