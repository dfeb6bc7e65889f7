// Building WP code bytes for the formatting tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "base/bytes.hpp"

namespace vt::test {

// A zero-filled variable-length function of `total` bytes with its head and
// trailer, then the given bytes set at their offsets.
inline Bytes variable_code(std::uint8_t code, std::uint8_t subcode, std::size_t total,
                           std::initializer_list<std::pair<std::size_t, std::uint8_t>> set = {}) {
    Bytes b(total, 0);
    b[0] = code;
    b[1] = subcode;
    set_u16le(&b[2], static_cast<std::uint16_t>(total - 4));
    set_u16le(&b[total - 4], static_cast<std::uint16_t>(total - 4));
    b[total - 2] = subcode;
    b[total - 1] = code;
    for (auto [offset, value] : set) b[offset] = value;
    return b;
}

inline Bytes with_u16(Bytes b, std::size_t offset, std::uint16_t value) {
    set_u16le(&b[offset], value);
    return b;
}

}  // namespace vt::test
