// The end-of-line group of WP 6.x document areas: the variable-length
// function 0xD0, whose subgroup says what ends there (a line where it
// wrapped or where a return was typed, a column, a page, a table cell, a
// row, the table). Files made by other programs keep most of their line,
// page and table ends in it rather than in the one-byte codes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "base/enum_table.hpp"

namespace vt {

// What an item of the group ends, read as other readers of WP 6.x files
// read it. The program holds no WP 6.x columns, so a column end is a hard
// return; a row end also begins the next row's first cell (and the first
// row's, at the start of a table).
enum class Wp6LineEnd : std::uint8_t {
    SoftReturn = 0,
    HardReturn = 1,
    HardColumn = 2,
    HardPage = 3,
    CellEnd = 4,
    RowEnd = 5,
    TableEnd = 6,
    Kept = 7,  // read as nothing: the item stays a kept code
};

struct Wp6LineEndInfo {
    Wp6LineEnd end;
    // The subgroups read as it, inclusive ranges (the second may be empty:
    // first above last).
    std::uint8_t first = 0;
    std::uint8_t last = 0;
    std::uint8_t also_first = 1;
    std::uint8_t also_last = 0;
};

inline constexpr std::array<Wp6LineEndInfo, 8> kWp6LineEnds{{
    {Wp6LineEnd::SoftReturn, 0x01, 0x03},
    {Wp6LineEnd::HardReturn, 0x04, 0x06, 0x17, 0x19},
    {Wp6LineEnd::HardColumn, 0x07, 0x08, 0x1B, 0x1C},
    {Wp6LineEnd::HardPage, 0x09, 0x09, 0x1A, 0x1A},
    {Wp6LineEnd::CellEnd, 0x0A, 0x0A},
    {Wp6LineEnd::RowEnd, 0x0B, 0x10},
    {Wp6LineEnd::TableEnd, 0x11, 0x13},
    {Wp6LineEnd::Kept, 0x14, 0x16},
}};
static_assert(rows_in_enum_order(kWp6LineEnds, &Wp6LineEndInfo::end));

inline constexpr std::uint8_t kWp6LineEndGroup = 0xD0;

// What a subgroup of the group ends; Kept for subgroups outside the table.
constexpr Wp6LineEnd wp6_line_end(std::uint8_t subgroup) {
    for (const Wp6LineEndInfo& info : kWp6LineEnds) {
        if ((subgroup >= info.first && subgroup <= info.last) ||
            (subgroup >= info.also_first && subgroup <= info.also_last)) {
            return info.end;
        }
    }
    return Wp6LineEnd::Kept;
}

// The one-byte forms of the group: byte 0xD0 minus the subgroup, 0xB4 for
// subgroup 0x1C up to 0xCF for subgroup 0x01 (0xCC is the hard return,
// 0xCF the soft one). The subgroup a byte stands for, or none.
constexpr std::optional<std::uint8_t> wp6_line_end_byte_subgroup(std::uint8_t byte) {
    if (byte < kWp6LineEndGroup - 0x1C || byte >= kWp6LineEndGroup) return std::nullopt;
    return static_cast<std::uint8_t>(kWp6LineEndGroup - byte);
}

// What the stored bytes of an element end when they are an item of the
// group (code 0xD0 and its subgroup, or its one-byte form); none for any
// other bytes.
constexpr std::optional<Wp6LineEnd> wp6_line_end_of_bytes(ByteView bytes) {
    if (bytes.size() == 1) {
        if (auto subgroup = wp6_line_end_byte_subgroup(bytes[0])) return wp6_line_end(*subgroup);
        return std::nullopt;
    }
    if (bytes.size() < 2 || bytes[0] != kWp6LineEndGroup) return std::nullopt;
    return wp6_line_end(bytes[1]);
}

}  // namespace vt
