#include "editor/files/changed_stretch.hpp"

#include <algorithm>

#include "document/model/document.hpp"

namespace vt {

namespace {

bool shown_alike(const Element& a, const Element& b) { return a.origin == b.origin && a.kind == b.kind; }

}  // namespace

EditedStretch changed_stretch(const ElementStore& before, const ElementStore& after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t start = 0;
    for (auto a = before.begin(), b = after.begin(); start < shorter && shown_alike(*a, *b); ++a, ++b) ++start;
    // The common end, found walking forwards (the store's iterators are
    // cheap only that way): the two tails after the common start, aligned
    // at their ends, agree after their last difference.
    const std::size_t tail = shorter - start;
    std::size_t end = tail;
    auto a = before.begin() + static_cast<std::ptrdiff_t>(before.size() - tail);
    auto b = after.begin() + static_cast<std::ptrdiff_t>(after.size() - tail);
    for (std::size_t i = 0; i < tail; ++i, ++a, ++b) {
        if (!shown_alike(*a, *b)) end = tail - i - 1;
    }
    return EditedStretch{start, before.size() - start - end, after.size() - start - end};
}

}  // namespace vt
