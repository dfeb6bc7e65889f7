// Recognising WPG files by their leading bytes.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"

namespace vt {

// FF 57 50 43 ("\xFFWPC") opens every WPG file.
inline bool is_wpg(ByteView bytes) {
    return bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0x57 && bytes[2] == 0x50 && bytes[3] == 0x43;
}

// WPG with the major version byte (offset 10) equal to 1.
inline bool is_wpg1(ByteView bytes) { return is_wpg(bytes) && bytes.size() >= 11 && bytes[10] == 1; }

// WPG with the major version byte (offset 10) equal to 2.
inline bool is_wpg2(ByteView bytes) { return is_wpg(bytes) && bytes.size() >= 11 && bytes[10] == 2; }

}  // namespace vt
