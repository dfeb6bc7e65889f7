#include "export/open/open_cost.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "base/bytes.hpp"
#include "document/model/element_store.hpp"

namespace vt {

namespace {

constexpr std::size_t kHeaderSize = 16;

std::uint64_t saturating_multiply(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max() : product;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

// Which bytes decode to plain elements, for a WP 5.x (0) and a WP 6.0 (1)
// document area and for built text (kBuiltTextOrigin).
const std::array<std::array<bool, 256>, 3>& plain_bytes() {
    static_assert(kBuiltTextOrigin == 2);
    static const auto table = [] {
        std::array<std::array<bool, 256>, 3> plain{};
        for (std::uint8_t origin = 0; origin < 3; ++origin) {
            for (unsigned byte = 0; byte < 256; ++byte) {
                plain[origin][byte] = is_plain_byte(static_cast<std::uint8_t>(byte), origin);
            }
        }
        return plain;
    }();
    return table;
}

}  // namespace

std::uint64_t OpenCost::update(ByteView read, std::uint64_t size) {
    if (markdown_) {
        // Each character that is no plain byte of built text counts once,
        // at its first byte (UTF-8 continuation bytes are not counted); a
        // carriage return ends a line, as a line feed does.
        const auto& plain = plain_bytes()[kBuiltTextOrigin];
        for (std::size_t at = counted_; at < read.size(); ++at) {
            const std::uint8_t byte = read[at];
            if (!plain[byte] && (byte & 0xC0) != 0x80) ++stored_;
        }
        counted_ = std::max(counted_, read.size());
        cost_ = saturating_add(saturating_multiply(size, kHeldBytesPerByte + kMarkdownBytesPerByte),
                               saturating_multiply(stored_, kMarkdownCharacterCost));
        return cost_;
    }
    // The document area starts at the offset the header gives; a WP 6.0
    // file (major version 2) has its own plain bytes.
    if (read.size() >= kHeaderSize) {
        const std::size_t area = *read_u32le(read, 4);
        const auto& plain = plain_bytes()[read[10] == 2 ? 1 : 0];
        std::size_t at = std::max(counted_, area);
        for (; at < read.size(); ++at) stored_ += plain[read[at]] ? 0u : 1u;
        counted_ = std::max(counted_, read.size());
    }
    cost_ = saturating_add(saturating_multiply(size, kHeldBytesPerByte), saturating_multiply(stored_, kStoredElementCost));
    return cost_;
}

}  // namespace vt
