#include "document/history/change.hpp"

#include <limits>

#include "document/model/reveal_labels.hpp"

namespace vt {
namespace {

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

}  // namespace

std::uint32_t change_size(std::span<const Element> removed, std::span<const Element> inserted) {
    return add_elements(add_elements(0, removed), inserted);
}

}  // namespace vt
