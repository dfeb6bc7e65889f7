#include "export/open/utf8_error_text.hpp"

#include <fmt/format.h>

namespace vt {

std::optional<std::string> utf8_error_text(ByteView bytes) {
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The sequence length a lead byte announces and the range its first
        // continuation byte must lie in (which rules out overlong forms,
        // surrogates and values past U+10FFFF).
        std::size_t need = 0;
        std::uint8_t lo = 0x80;
        std::uint8_t hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 3;
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 4;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        }
        if (need == 0) return fmt::format("invalid utf-8 sequence of 1 bytes from index {}", i);
        std::size_t k = 1;
        for (; k < need; ++k) {
            if (i + k >= n) return fmt::format("incomplete utf-8 byte sequence from index {}", i);
            const std::uint8_t c = bytes[i + k];
            const std::uint8_t l = k == 1 ? lo : 0x80;
            const std::uint8_t h = k == 1 ? hi : 0xBF;
            if (c < l || c > h) return fmt::format("invalid utf-8 sequence of {} bytes from index {}", k, i);
        }
        i += need;
    }
    return std::nullopt;
}

}  // namespace vt
