// The native graphics packet (prefix packet type 8) of a WP 5.1 file: the
// pictures (WPG 1 files) of the document's graphics boxes, in box order.
//
// Layout, little-endian: u16 n (at most 2048), n u32 sizes, then the
// pictures' bytes one after the other. The index lists the packet with the
// length 2 (the count alone); the reader takes the packet to run from its
// offset up to the document area.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "document/wp5/file/wp_file.hpp"

namespace vt {

using NativePicture = std::shared_ptr<const Bytes>;

inline constexpr std::size_t kMaxNativePictures = 2048;
inline constexpr std::uint64_t kMaxNativePictureSize = 16u << 20;    // 16 MiB
inline constexpr std::uint64_t kMaxNativeGraphicsSize = 128u << 20;  // 128 MiB, the size table included

// The pictures of the first type-8 packet of the index; empty without one.
// Errors have the kind "invalid data".
IoResult<std::vector<NativePicture>> read_native_graphics(const WpFile& file);

// The packet's bytes for these pictures. Refuses any list the reader would
// refuse: more than 2048 pictures, a picture above 16 MiB, or a packet whose
// size table and pictures together pass 128 MiB.
IoResult<Bytes> write_native_graphics(const std::vector<NativePicture>& pictures);

}  // namespace vt
