/*
 * Runs one pagination pass over the whole document from page 1 and gathers its places, wrap points
 * and per-line notes into a single layout.
 */
#include "editor/pages/paginate.hpp"

#include <memory>

#include "document/model/format_state_at.hpp"
#include "editor/pages/pagination_run.hpp"

namespace vt {

PageLayout paginate(const Document& document) {
    const LineStart start{0, 0, 1, 0.0, 0, std::make_shared<const FormatState>(format_state_at(document, 0)), 0.0, 0.0};
    // The empty stop lets the pass reach the document end; true keeps the places.
    PaginationPass pass = run_pagination(document.elements, start, {}, true);
    PageLayout layout;
    layout.pages.assign(std::move(pass.pages));
    layout.positions.assign(std::move(pass.positions));
    layout.wrap_points = std::move(pass.wrap_points);
    // A face noted on several lines is listed once.
    for (const LineSegment& segment : pass.segments) {
        layout.substituted.insert(segment.substituted.begin(), segment.substituted.end());
        layout.overfull = layout.overfull || segment.overfull;
    }
    return layout;
}

}  // namespace vt
