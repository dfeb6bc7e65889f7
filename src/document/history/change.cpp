/*
 * Estimates the memory a change holds as a 32-bit total that stops at its maximum. Element lists
 * are priced one element at a time; stores are walked piece by piece, and their plain stretches
 * are priced by one table lookup per byte. Both ways must charge by the same formula, or the size
 * of a change would depend on how its elements happen to be stored.
 */
#include "document/history/change.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "document/model/reveal_labels.hpp"

namespace vt {
namespace {

// The sum is formed in 64 bits before it is cut down: 0xFFFFFFF0 + 0x20 gives 0x100000010 and
// returns 0xFFFFFFFF.
std::uint32_t saturating_add(std::uint32_t a, std::uint64_t b) {
    const std::uint64_t sum = std::uint64_t{a} + b;
    return sum > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                           : static_cast<std::uint32_t>(sum);
}

std::uint32_t add_elements(std::uint32_t total, std::span<const Element> elements) {
    for (const Element& element : elements) {
        const std::uint64_t one =
            std::uint64_t{kChangeBytesPerElement} + element.source_bytes.size() + reveal_code_label(element).size();
        total = saturating_add(total, one);
    }
    return total;
}

// What each plain element costs, by origin (WP 5.x, WP 6.0, built text)
// and byte; bytes that are not plain for an origin cost nothing here (a
// plain stretch never holds them).
using PlainCosts = std::array<std::array<std::uint32_t, 256>, 3>;

// Filled on the first call and reused afterwards. The formula repeats the one in `add_elements`,
// so a change to either must be made in both.
const PlainCosts& plain_costs() {
    static const PlainCosts costs = [] {
        PlainCosts out{};
        for (std::uint8_t origin = 0; origin < 3; ++origin) {
            for (unsigned b = 0; b < 256; ++b) {
                const auto byte = static_cast<std::uint8_t>(b);
                if (!is_plain_byte(byte, origin)) continue;
                const Element& element = plain_element(byte, origin);
                out[origin][b] = static_cast<std::uint32_t>(kChangeBytesPerElement + element.source_bytes.size() +
                                                            reveal_code_label(element).size());
            }
        }
        return out;
    }();
    return costs;
}

std::uint32_t add_store(std::uint32_t total, const ElementStore& elements) {
    const PlainCosts& costs = plain_costs();
    elements.for_each_piece_with_origin(0,
                                        [&](std::size_t, ByteView plain, std::uint8_t origin, const Element* element) {
                                            if (element) {
                                                total = add_elements(total, std::span<const Element>(element, 1));
                                                return true;
                                            }
                                            // Origins above 2 share the last row, which keeps the
                                            // index inside the table.
                                            const auto& table = costs[std::min<std::size_t>(origin, 2)];
                                            // Summed in 64 bits and clamped once at the end: 60
                                            // million plain bytes at 76 or more each already pass
                                            // the 32-bit range.
                                            std::uint64_t sum = 0;
                                            for (const std::uint8_t b : plain) sum += table[b];
                                            total = saturating_add(total, sum);
                                            return true;
                                        });
    return total;
}

}  // namespace

// The total of the removed side is carried into the inserted side, so a total that has reached the
// maximum stays there.
std::uint32_t stored_change_size(const ElementStore& removed, const ElementStore& inserted) {
    return add_store(add_store(0, removed), inserted);
}

std::uint32_t change_size(std::span<const Element> removed, std::span<const Element> inserted) {
    return add_elements(add_elements(0, removed), inserted);
}

}  // namespace vt
