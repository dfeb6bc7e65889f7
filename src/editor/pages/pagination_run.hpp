// One pass of the pagination over a stretch of a document, starting at a
// line start with the state saved there and stopping at the end or where
// the caller recognises a line start it already knows. Every line start
// the pass meets is saved with what the pagination carried into it, so a
// later pass can resume there: the page, y, the style, the format in force,
// the indent of the paragraph (where its wrapped lines start, and how much
// a left and right indent takes from the right; x is the indent there, the
// pending line height and the in-word flag are always 0) and how far
// reading ahead had gone before it. Where a line breaks depends on
// the format and style at its start only; the page and y carried to the
// next line start are a function of those at its own start that the line
// keeps as a `LineDrop`, so later pages can be assigned again without
// measuring text. A pass keeps the pages and places of the elements only
// when asked to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
    // Where the paragraph's lines start after a wrap, and what a left and
    // right indent takes from the right of the text width (1/7200 inch);
    // a hard return ends both.
    double indent = 0;
    double right_indent = 0;

    // Whether the lines from here on break the same way as from the other
    // line start, given the same elements (the page and y do not matter).
    bool same_breaks(const LineStart& other) const {
        return style == other.style && indent == other.indent && right_indent == other.right_indent &&
               (format == other.format || *format == *other.format);
    }
};

// How a line carries the page and y at its start to the next line start.
// First the line moves to a new page (y 0) when y is above 0 and y plus
// the first of any of its tests exceeds the second (a line height and the
// text height there); then its end applies: `Down` adds `advance` to y,
// `Page` starts a new page, `Block` adds `advance` when text preceded the
// block on its line, starts a new page when y is above 0 and the block of
// `block_height` does not fit in `block_room`, and adds the block's height;
// `Last` ends the document.
struct LineDrop {
    enum class End : std::uint8_t { Last, Down, Page, Block };
    End end = End::Last;
    bool text_before_block = false;
    bool has_test = false;
    double advance = 0;
    double block_height = 0;
    double block_room = 0;
    std::pair<double, double> test{};
    // Tests the first does not imply (rare: the text height changed on the line).
    std::vector<std::pair<double, double>> more_tests;

    // Adds a test unless one already kept implies it.
    void add_test(double height, double room);
    // The page and y at the next line start from those at this one.
    void apply(std::uint32_t& page, double& y) const;
    friend bool operator==(const LineDrop&, const LineDrop&) = default;
};

// A line start and what the pagination noted from there to the next one.
struct LineSegment {
    LineStart start;
    std::vector<std::string> substituted;
    bool overfull = false;
    LineDrop drop;
};

// What a pass laid out: entries for the elements [first, first +
// pages.size()) when kept, the wrap points and the line segments it met, and where it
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

// `places`: keep the page and place of every element passed.
PaginationPass run_pagination(const ElementStore& elements, const LineStart& start, const PaginationStop& stop,
                              bool places);

}  // namespace vt
