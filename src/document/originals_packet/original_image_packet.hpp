// The original-image packet of a WP 5.1 prefix (packet type 22100): pictures
// imported as PNG, JPEG or WPG 2 kept byte for byte beside the WPG 1
// renditions that the native graphics packet shows.
//
// Layout, little-endian: "VTOB", u32 version 1, u32 entry count (at most
// 2048), then the entries. Entry: u32 picture index (position in the native
// graphics packet), u32 length L (at most 16 MiB), the 16-byte fingerprint of
// that native picture, the 16-byte fingerprint of the original (both least
// significant byte first), then the L bytes of the original. The packet is at
// most 128 MiB.
//
// An entry binds to its native picture by position and fingerprint, so an
// entry whose native picture another program replaced or moved is left out
// silently instead of showing on the wrong box.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/file/wp_file_error.hpp"
#include "document/wp5/native_graphics/native_graphics.hpp"
#include "media/graphic/decoded_image.hpp"
#include "media/graphic/originals/original_image.hpp"

namespace vt {

inline constexpr std::uint32_t kOriginalImagePacketVersion = 1;
inline constexpr std::uint32_t kMaxOriginalImages = 2048;
inline constexpr std::uint32_t kMaxOriginalImageLength = 16u << 20;   // 16 MiB
inline constexpr std::uint32_t kMaxOriginalImagePacket = 128u << 20;  // 128 MiB
inline constexpr std::size_t kOriginalImageEntryHeader = 40;

// One slot per native picture, in order: the original bound to it, or null.
using OriginalImageSlots = std::vector<SharedBytes>;

// Reads the packet's bytes against the native pictures. Errors have the kind
// "invalid data".
IoResult<OriginalImageSlots> parse_original_image_packet(ByteView packet, std::span<const NativePicture> natives);

// The originals of the file's first type-22100 packet; all slots empty when
// there is none or its index entry points outside the file.
IoResult<OriginalImageSlots> read_original_images(const WpFile& file, std::span<const NativePicture> natives);

// Whether a picture needs an entry: PNG and JPEG (anything without the WPG
// signature) and WPG 2 do; a WPG 1 picture is its own native picture.
bool needs_original_entry(ByteView picture);

// The packet for the document's pictures, in the order their WPG 1 bytes
// went to the native graphics packet; `i` of each entry counts every picture.
std::expected<Bytes, WpFileError> build_original_image_packet(std::span<const OriginalImage> pictures);

// Brings the file's packet in line with the pictures: added, replaced or
// removed through a prefix rewrite, the same file when nothing changes.
// With `strip` the packet is removed (saves of native WP 5.1 codes only).
std::expected<WpFile, WpFileError> write_original_images(WpFile file, std::span<const OriginalImage> pictures,
                                                         bool strip);

// Attaches a retained original to a picture read from a file: the original
// is imported, the picture's own bytes become its ready-made rendition (WPG 2
// when they are WPG 2, else WPG 1, unless that rendition is already set), so
// that writing the picture back uses exactly those bytes, and it takes the
// picture's display size. An original that is a WPG 1 file is refused.
IoResult<OriginalImage> original_image_for_graphic(const OriginalImage& picture, ByteView original);

}  // namespace vt
