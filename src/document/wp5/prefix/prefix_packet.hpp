// A packet handed to a prefix rewrite: its type and its bytes.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"

namespace vt {

struct PrefixPacket {
    std::uint16_t packet_type = 0;
    Bytes data;

    friend bool operator==(const PrefixPacket&, const PrefixPacket&) = default;
};

// Packet types the program reads or writes.
inline constexpr std::uint16_t kInitialCodesPacket = 3;
inline constexpr std::uint16_t kFontNamesPacket = 7;
inline constexpr std::uint16_t kNativeGraphicsPacket = 8;
inline constexpr std::uint16_t kFontRecordsPacket = 15;
inline constexpr std::uint16_t kOriginalImagePacket = 22100;

}  // namespace vt
