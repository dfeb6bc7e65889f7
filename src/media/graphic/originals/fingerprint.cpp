/*
 * Hashes a byte sequence to one 128-bit number and converts that number to hexadecimal text and to
 * 16 bytes and back.
 */
#include "media/graphic/originals/fingerprint.hpp"

namespace vt {
namespace {

// Joined from two 64-bit halves, since C++ has no 128-bit integer literal.
constexpr Fingerprint128 kOffsetBasis =
    (static_cast<Fingerprint128>(0x6C62272E07BB0142ull) << 64) | 0x62B821756295C58Dull;
constexpr Fingerprint128 kPrime = (static_cast<Fingerprint128>(1) << 88) | 0x13B;

}  // namespace

Fingerprint128 fingerprint_128(ByteView bytes) {
    Fingerprint128 state = kOffsetBasis;
    for (std::uint8_t b : bytes) {
        state ^= b;
        state *= kPrime;
    }
    return state;
}

std::string fingerprint_hex(Fingerprint128 value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 31; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[static_cast<unsigned>(value & 0xF)];
        value >>= 4;
    }
    return text;
}

std::array<std::uint8_t, 16> fingerprint_bytes(Fingerprint128 value) {
    std::array<std::uint8_t, 16> out{};
    for (auto& b : out) {
        b = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
    return out;
}

Fingerprint128 fingerprint_from_bytes(ByteView sixteen_bytes) {
    Fingerprint128 value = 0;
    // Goes from the last byte down so that byte 0 ends up lowest: {0x34, 0x12} gives 0x1234. Bytes
    // past the sixteenth are ignored, and missing ones count as zero.
    for (std::size_t i = std::min<std::size_t>(sixteen_bytes.size(), 16); i > 0; --i)
        value = (value << 8) | sixteen_bytes[i - 1];
    return value;
}

}  // namespace vt
