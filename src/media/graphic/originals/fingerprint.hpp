// The 128-bit FNV-1a fingerprint of a byte sequence: it keys pictures, binds
// original-image packets to their native pictures and names exported pictures
// and fonts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/bytes.hpp"

namespace vt {

__extension__ typedef unsigned __int128 Fingerprint128;

// FNV-1a over 128 bits: start from the offset basis
// 0x6C62272E07BB014262B821756295C58D; for each byte, XOR it in, then multiply
// by the prime 2^88 + 0x13B, modulo 2^128.
Fingerprint128 fingerprint_128(ByteView bytes);

// The 32 lower-case hexadecimal digits, most significant first.
std::string fingerprint_hex(Fingerprint128 value);

// The 16 bytes stored in files, least significant first.
std::array<std::uint8_t, 16> fingerprint_bytes(Fingerprint128 value);
Fingerprint128 fingerprint_from_bytes(ByteView sixteen_bytes);

}  // namespace vt
