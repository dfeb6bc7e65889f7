// Where every element of the document falls on the printed page: its page
// (counted from 1) and its place on that page in 1/7200 inch, x from the
// page's left edge and y from its top to the top of the element's line.
// Both lists hold one more entry, for the document end.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "editor/pages/paged_list.hpp"

namespace vt {

struct PagePosition {
    double x = 0;
    double y = 0;
    friend bool operator==(const PagePosition&, const PagePosition&) = default;
};

struct PageLayout {
    PagedList<std::uint32_t> pages;
    PagedList<PagePosition> positions;
    // Where a line was started because the word there did not fit,
    // ascending.
    std::vector<std::uint32_t> wrap_points;
    // Families asked for but drawn with another face, and faces that lacked
    // a glyph ("{} (missing glyph)").
    std::set<std::string> substituted;
    // A word wider than the text width was met.
    bool overfull = false;
    friend bool operator==(const PageLayout&, const PageLayout&) = default;
};

}  // namespace vt
