// The prefix index of a WP 5.1 file: a chain of index blocks between the
// 16-byte header and the document area, listing packets by type, length and
// offset. Walking it never fails; every problem becomes a warning text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.hpp"

namespace vt {

// Marker of an index block header (bytes FB FF).
inline constexpr std::uint16_t kPrefixIndexMarker = 0xFFFB;
// Packet type of an unused index slot.
inline constexpr std::uint16_t kUnusedPrefixSlot = 0xFFFF;
// Size of an index block header and of each index entry.
inline constexpr std::uint32_t kPrefixIndexSize = 10;
// The first index block starts right after the header.
inline constexpr std::uint32_t kFirstIndexBlock = 16;

struct PrefixIndexEntry {
    std::uint16_t packet_type = 0;
    std::uint32_t length = 0;
    std::uint32_t offset = 0;

    friend bool operator==(const PrefixIndexEntry&, const PrefixIndexEntry&) = default;
};

struct PrefixIndex {
    std::vector<PrefixIndexEntry> entries;  // in index order
    std::vector<std::string> warnings;      // met while walking

    friend bool operator==(const PrefixIndex&, const PrefixIndex&) = default;
};

// Walks the index chain from byte 16. Blocks and packets must lie below
// min(file length, document offset).
PrefixIndex parse_prefix_index(ByteView file, std::uint32_t document_offset);

}  // namespace vt
