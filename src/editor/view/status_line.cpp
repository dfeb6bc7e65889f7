/*
 * Turns the cursor's place and the document state into one line of text and draws it. The first
 * text function formats a place it is given; the second takes that place from a finished page
 * layout, while drawing asks the running pagination and may leave the page or x empty. Empty
 * values print as the ellipsis, so a place must be cleared rather than left at zero.
 */
#include "editor/view/status_line.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/draw/status_row.hpp"
#include "editor/view/format_position.hpp"

namespace vt {

namespace {

std::string document_name(const EditorState& state) {
    if (!state.file_path) return "Untitled";
    return utf8_lossy(state.file_path->native());
}

// One warning fits: a substituted font hides an overfull word. The leading space separates it from
// the name, since the format puts nothing between them.
std::string_view warning(const PageNotes& notes) {
    if (!notes.substituted.empty()) return " font substituted";
    if (notes.overfull) return " overfull word";
    return "";
}

std::string geometry(const TerminalFacts& facts) {
    switch (facts.pixel_source) {
        case PixelSource::CellReport:
            return fmt::format("{}\u00D7{}px CSI16t", facts.cell_width_px, facts.cell_height_px);
        case PixelSource::WindowSize:
            return fmt::format("{}\u00D7{}px window/grid", facts.cell_width_px, facts.cell_height_px);
        case PixelSource::Unknown: break;
    }
    return "text";
}

}  // namespace

std::string status_line_text(const EditorState& state, const StatusPlace& place, const PageNotes& notes) {
    const auto page = place.page ? fmt::format("{}", *place.page) : std::string(kUnknownPage);
    // Tests the page rather than y, because y is a plain number whose zero looks like a real
    // position.
    const auto top = place.page ? format_position(state.position_unit, place.y) : std::string(kUnknownPage);
    return fmt::format("Pg {} {}  L{} T{}  {}  {}{}{} Pos {} {}", page,
                       kLayoutModeNames[state.layout_mode == LayoutMode::Reflow ? 0 : 1],
                       place.x ? format_position(state.position_unit, *place.x) : std::string(kUnknownPage), top, state.status, document_name(state),
                       state.document.document.modified ? "*" : "", warning(notes), state.cursor + 1,
                       geometry(state.terminal));
}

std::string status_line_text(const EditorState& state, const PageLayout& pages) {
    const std::size_t index = std::min(state.cursor, state.document.document.elements.size());
    const std::uint32_t page = index < pages.pages.size() ? pages.pages[index] : 1;
    const PagePosition place = index < pages.positions.size() ? pages.positions[index] : PagePosition{};
    return status_line_text(state, StatusPlace{page, place.x, place.y}, PageNotes{pages.substituted, pages.overfull});
}

void draw_status_line(EditorState& state, TerminalOutput& out) {
    IncrementalPagination& pagination = page_layout(state);
    const ElementStore& elements = state.document.document.elements;
    const std::size_t index = std::min(state.cursor, elements.size());
    StatusPlace place;
    // With 10000 elements measured, index 14095 is still looked up, while 14096 is left for later.
    // The reset is needed because x starts at 0, which would print as known.
    if (pagination.measuring_pending() && index >= pagination.measured_end() + kStatusMeasureReach) {
        place.x.reset();
    } else if (const auto known = pagination.place_within(elements, index, 1)) {
        place = {known->page, known->position.x, known->position.y};
    } else {
        // The page stays empty here, so L shows a number beside two ellipses.
        place.x = pagination.x_at(elements, index);
    }
    const PageNotes notes{pagination.substituted(), pagination.overfull()};
    draw_status_row(state, out, status_line_text(state, place, notes));
}

}  // namespace vt
