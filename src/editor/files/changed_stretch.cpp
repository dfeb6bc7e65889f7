#include "editor/files/changed_stretch.hpp"

#include <algorithm>

#include "document/model/document.hpp"

namespace vt {

namespace {

// How many elements are compared between two looks at the stop flag.
constexpr std::size_t kStopCheckEvery = 4096;

bool shown_alike(const Element& a, const Element& b) { return a.origin == b.origin && a.kind == b.kind; }

}  // namespace

EditedStretch changed_stretch(const ElementStore& before, const ElementStore& after) {
    const std::atomic<bool> never(false);
    return *changed_stretch(before, after, never);
}

std::optional<EditedStretch> changed_stretch(const ElementStore& before, const ElementStore& after,
                                             const std::atomic<bool>& stop) {
    const auto stopped = [&stop](std::size_t i) {
        return i % kStopCheckEvery == 0 && stop.load(std::memory_order_relaxed);
    };
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t start = 0;
    for (auto a = before.begin(), b = after.begin(); start < shorter && shown_alike(*a, *b); ++a, ++b) {
        if (stopped(++start)) return std::nullopt;
    }
    // The common end, found walking forwards (the store's iterators are
    // cheap only that way): the two tails after the common start, aligned
    // at their ends, agree after their last difference.
    const std::size_t tail = shorter - start;
    std::size_t end = tail;
    auto a = before.begin() + static_cast<std::ptrdiff_t>(before.size() - tail);
    auto b = after.begin() + static_cast<std::ptrdiff_t>(after.size() - tail);
    for (std::size_t i = 0; i < tail; ++i, ++a, ++b) {
        if (stopped(i + 1)) return std::nullopt;
        if (!shown_alike(*a, *b)) end = tail - i - 1;
    }
    return EditedStretch{start, before.size() - start - end, after.size() - start - end};
}

}  // namespace vt
