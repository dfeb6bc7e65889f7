// Rules that read the raw bytes of OpenType tables (all numbers big-endian):
// the family name from the name table, and the style flags and vertical
// metrics from the hhea, OS/2 and post tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/bytes.hpp"

namespace vt {

// Big-endian reads that give 0 for a field lying (even partly) beyond the end
// of the table, as a short table is read.
std::uint16_t sfnt_u16_or_zero(ByteView table, std::size_t offset);
std::int16_t sfnt_i16_or_zero(ByteView table, std::size_t offset);
std::int32_t sfnt_i32_or_zero(ByteView table, std::size_t offset);

// UTF-16 big-endian to UTF-8; none for an odd byte count or an unpaired
// surrogate.
std::optional<std::string> decode_utf16be(ByteView text);

// The family name of a name table: the first record of name id 16 on platform
// 0 (any encoding) or platform 3 with encoding 0 or 1, decoded as UTF-16BE;
// failing that the first such record of name id 1. None when neither gives a
// text (the caller then uses "Unnamed font").
std::optional<std::string> family_from_name_table(ByteView name_table);

struct FaceStyleMetrics {
    bool bold = false;
    bool italic = false;
    std::int16_t ascender = 0;
    std::int16_t descender = 0;
    std::int16_t line_gap = 0;
};

// Style and vertical metrics from the hhea table and the OS/2 and post tables
// when the font has them.
FaceStyleMetrics face_style_metrics(ByteView hhea, std::optional<ByteView> os2, std::optional<ByteView> post);

}  // namespace vt
