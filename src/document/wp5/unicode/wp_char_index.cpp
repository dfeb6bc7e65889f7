/*
 * Collects the usable characters of the listed sets once, sorted by scalar, so that each lookup is
 * a binary search.
 */
#include "document/wp5/unicode/wp_char_index.hpp"

#include <algorithm>

namespace vt {

WpCharIndex::WpCharIndex(std::initializer_list<std::uint8_t> sets, Row row, Skip skip) {
    for (std::uint8_t set : sets) {
        const auto scalars = row(set);
        for (std::size_t n = 0; n < scalars.size(); ++n) {
            const auto number = static_cast<std::uint8_t>(n);
            if (scalars[n] == 0 || (skip != nullptr && skip(set, number))) continue;
            entries_.push_back({scalars[n], WpChar{set, number}});
        }
    }
    // Stability keeps pairs of one scalar in search order, and lower_bound in find then lands on
    // the first of them.
    std::ranges::stable_sort(entries_, {}, &Entry::scalar);
}

std::optional<WpChar> WpCharIndex::find(char32_t scalar) const {
    auto at = std::ranges::lower_bound(entries_, scalar, {}, &Entry::scalar);
    if (at != entries_.end() && at->scalar == scalar) return at->wp;
    return std::nullopt;
}

}  // namespace vt
