/*
 * Writes each byte as two digits, high nibble first: 0x3A gives "3a", and empty input an empty
 * string.
 */
#include "base/bytes.hpp"

namespace vt {

std::string hex_lower(ByteView data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

}  // namespace vt
