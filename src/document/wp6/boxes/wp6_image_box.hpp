// Pictures in WP 6.0 documents: a graphics-box function (0xDF subgroup 0)
// naming a box-style packet (type 0x41) and a graphics-data reference
// (type 0x40), which names the packet holding the image as a WPG 2 file
// (type 0x6F).
//
// The program writes every picture in one fixed box style sized to the
// picture's display size, and reads back exactly that style; boxes in any
// other style stay codes.
//
// Packets of one picture (little-endian):
// - image data: flags 0x00, type 0x6F: the picture's WPG 2 bytes;
// - reference: flags 0x01, type 0x40, 26 bytes: u16 1, u16 image-data PID,
//   u16 1, "IMAGE.WPG" as nine u16 characters, u16 0;
// - box style: flags 0x01, type 0x41, 125 bytes: u16 0 (no child PIDs),
//   u16 121, then nine sections, each a u16 length and that many bytes;
//   section 2 (16 bytes) holds the width at its byte 11 and the height at
//   its byte 14.
// The box function carries the style and reference PIDs and 36 bytes of
// data, the display size at bytes 30..33.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>

#include "base/bytes.hpp"
#include "document/wp5/file/wp_file_error.hpp"
#include "document/wp6/prefix/wp6_resources.hpp"
#include "media/graphic/originals/original_image.hpp"

namespace vt {

inline constexpr std::size_t kWp6BoxStyleSize = 125;
inline constexpr std::size_t kWp6BoxDataSize = 36;
inline constexpr std::size_t kWp6GraphicsReferenceSize = 26;
inline constexpr std::size_t kWp6MaxImageData = 0x100'0000;  // 16 MiB

// The box function of a picture, its three packets interned into the table
// in the order image data, reference, style (equal pictures of equal size
// share them). A picture whose WPG 2 data exceeds 16 MiB, which the reader
// would not take back as a picture, is refused.
std::expected<Bytes, WpFileError> write_wp6_image_box(const OriginalImage& picture, Wp6Resources& table);

// The picture of a box function of the program's style: its WPG 2 data at
// the display size of the style packet; none for any other box. The same as
// the two checks below together.
std::optional<OriginalImage> read_wp6_image_box(std::span<const std::uint16_t> pids, ByteView data,
                                                const Wp6Resources& table);

// Whether a box function's own PIDs and data are of the program's style.
bool wp6_box_function_matches(std::span<const std::uint16_t> pids, ByteView data);

// The picture that a box naming these style and reference packets shows;
// none unless both packets and the image data are of the program's style.
// It depends on the PIDs alone, so a reader may keep it for every box
// naming them.
std::optional<OriginalImage> wp6_box_picture(std::uint16_t style_pid, std::uint16_t reference_pid,
                                             const Wp6Resources& table);

}  // namespace vt
