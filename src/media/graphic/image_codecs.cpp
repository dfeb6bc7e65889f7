/*
 * Chooses the decoder by the file's leading bytes, after the size limit has been applied to the
 * whole input.
 */
#include "media/graphic/image_codecs.hpp"

#include <cstring>

#include "media/graphic/image_limits.hpp"

namespace vt {

IoResult<CodecImage> decode_with_codecs(ByteView bytes) {
    if (bytes.size() > kImageByteLimit) return std::unexpected(IoError::invalid_data("Image exceeds 16 MiB"));
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    // The length test must come before memcmp, which would otherwise read past a short input; such
    // input falls through to the unsupported-format error.
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return decode_png(bytes);
    if (bytes.size() >= sizeof kJpeg && std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) == 0) return decode_jpeg(bytes);
    return std::unexpected(IoError::invalid_data("Image import supports PNG, JPEG, and bitmap WPG 1"));
}

}  // namespace vt
