// The program's WP 6.0 original-image packet (prefix type 0x2A): an imported
// picture kept byte for byte beside the WPG 2 data of its graphics box.
//
// Layout (little-endian): "VT6O", version 1, the 16-byte fingerprint of the
// box's WPG 2 data, the 16-byte fingerprint of the payload, u32 payload
// length P (at most 16 MiB), the P payload bytes (the imported file).
// Document areas name it by the extension function of kind 3, placed just
// before the box.
#pragma once

#include <optional>

#include "base/bytes.hpp"
#include "media/graphic/originals/original_image.hpp"

namespace vt {

inline constexpr std::size_t kWp6OriginalImageHeader = 41;
inline constexpr std::uint32_t kWp6MaxOriginalImage = 0x100'0000;  // 16 MiB

// The packet for an original and the WPG 2 data its box shows.
Bytes wp6_original_image_packet(ByteView wpg2, ByteView original);

// The picture read from a box with the packet's original attached; none
// when the packet is not of this shape, a fingerprint does not match, or the
// original does not attach.
std::optional<OriginalImage> read_wp6_original_image(const OriginalImage& picture, ByteView data);

}  // namespace vt
