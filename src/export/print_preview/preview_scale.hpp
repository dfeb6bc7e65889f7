// The size pdftoppm renders a page at: the page scaled to fit the viewport,
// each viewport side taken as at most 2048 pixels.
#pragma once

#include <cstdint>
#include <utility>

namespace vt {

inline constexpr std::uint32_t kMaxPreviewSide = 2048;

struct PreviewPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PreviewPixels&, const PreviewPixels&) = default;
};

// For a page of width × height points (finite, above 0) and a viewport of
// at least 1 × 1 pixels: s = the smaller of vw / width and vh / height (the
// other when one is not a number), then floor(width × s) and floor(height ×
// s), each at least 1 (a not-a-number product counting as 1) and at most
// the clamped viewport side.
PreviewPixels preview_target_size(double width, double height, std::uint32_t viewport_width,
                                  std::uint32_t viewport_height);

}  // namespace vt
