// One pass of the pagination over a stretch of a document, starting at a
// line start with the state saved there and stopping at the end or where
// the caller recognises a line start it already knows. Every line start
// the pass meets is saved with what the pagination carried into it, so a
// later pass can resume there: the page, y, the style, the format in force
// (x, the pending line height and the in-word flag are always 0 there) and
// how far reading ahead had gone before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/formatting/format_state.hpp"
#include "document/model/element_store.hpp"
#include "editor/layout/style_flags.hpp"
#include "editor/pages/page_layout.hpp"

namespace vt {

// A run of characters is cut before a character once its text holds this
// many bytes.
inline constexpr std::size_t kPaginationRunBytes = 8192;

struct LineStart {
    std::size_t index = 0;  // the line's first element
    // One past the furthest element read before the line began (the
    // element count plus one when reading met the document's end): an
    // edit at or after it cannot have changed anything before the line.
    std::size_t reach = 0;
    std::uint32_t page = 1;
    double y = 0;
    StyleFlags style = 0;
    std::shared_ptr<const FormatState> format;

    // Whether the pagination from here on goes the same way as from the
    // other line start, given the same elements.
    bool same_state(const LineStart& other) const {
        return page == other.page && y == other.y && style == other.style &&
               (format == other.format || *format == *other.format);
    }
};

// A line start and what the pagination noted from there to the next one.
struct LineSegment {
    LineStart start;
    std::vector<std::string> substituted;
    bool overfull = false;
};

// What a pass laid out: entries for the elements [first, first +
// pages.size()), the wrap points and the line segments it met, and where it
// stopped.
struct PaginationPass {
    std::size_t first = 0;
    std::vector<std::uint32_t> pages;
    std::vector<PagePosition> positions;
    std::vector<std::uint32_t> wrap_points;
    std::vector<LineSegment> segments;
    // The line start the caller recognised (its index), or none when the
    // pass ran to the end and wrote the end entry too.
    std::optional<std::size_t> met;
};

// Asked at every line start after the first: true stops the pass there.
using PaginationStop = std::function<bool(const LineStart&)>;

PaginationPass run_pagination(const ElementStore& elements, const LineStart& start, const PaginationStop& stop);

}  // namespace vt
