// Character lookup in an OpenType character map ("cmap" table bytes, all
// numbers big-endian), reading the table directly so that no parser state is
// shared between threads.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"

namespace vt {

// Whether a subtable of this platform, encoding and format maps Unicode and
// is asked: platform 0 with any encoding, platform 3 encoding 1, and
// platform 3 encoding 10 in formats 12 and 13; of those only the formats 0,
// 2, 4, 6, 10, 12 and 13 (8 and 14 are passed over).
bool cmap_subtable_is_asked(std::uint16_t platform, std::uint16_t encoding, std::uint16_t format);

// The glyph of a character in one subtable (the bytes from the subtable's
// start to the end of the table); none when the subtable does not map it,
// maps it to glyph 0, is damaged or has a format not listed above.
std::optional<std::uint16_t> cmap_subtable_glyph(ByteView subtable, char32_t c);

// The glyph of a character: the subtables asked, in the order in which the
// table lists them; the first that maps the character gives its glyph. None
// when none does or the table is damaged.
std::optional<std::uint16_t> cmap_glyph_index(ByteView cmap, char32_t c);

}  // namespace vt
