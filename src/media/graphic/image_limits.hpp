// The size limits every decoded or encoded picture obeys, and their texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vt {

// Image files from the user are at most 16 MiB.
inline constexpr std::size_t kImageByteLimit = 16u * 1024u * 1024u;
// Each side of a raster is 1 to 8192 pixels, and a raster has at most 8 Mi pixels.
inline constexpr std::uint32_t kImageSideLimit = 8192;
inline constexpr std::uint64_t kImagePixelLimit = 8u * 1024u * 1024u;
// Memory the PNG and JPEG decoders may allocate for one picture.
inline constexpr std::uint64_t kDecoderMemoryLimit = 64u * 1024u * 1024u;

inline constexpr std::string_view kImageSizeLimitMessage = "Image exceeds the 8192-side / 8-megapixel limit";

// True when width and height are both 1 to 8192 and their product at most 8 Mi.
inline bool image_size_within_limits(std::uint64_t width, std::uint64_t height) {
    return width >= 1 && height >= 1 && width <= kImageSideLimit && height <= kImageSideLimit &&
           width * height <= kImagePixelLimit;
}

}  // namespace vt
