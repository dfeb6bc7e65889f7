#include "editor/view/status_line.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/draw/status_row.hpp"
#include "editor/view/format_position.hpp"

namespace vt {

namespace {

std::string document_name(const EditorState& state) {
    if (!state.file_path) return "Untitled";
    return utf8_lossy(state.file_path->native());
}

std::string_view warning(const PageLayout& pages) {
    if (!pages.substituted.empty()) return " font substituted";
    if (pages.overfull) return " overfull word";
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

std::string status_line_text(const EditorState& state, const PageLayout& pages) {
    const std::size_t index = std::min(state.cursor, state.document.document.elements.size());
    const std::uint32_t page = index < pages.pages.size() ? pages.pages[index] : 1;
    const PagePosition place = index < pages.positions.size() ? pages.positions[index] : PagePosition{};
    return fmt::format("Pg {} {}  L{} T{}  {}  {}{}{} Pos {} {}", page,
                       kLayoutModeNames[state.layout_mode == LayoutMode::Reflow ? 0 : 1],
                       format_position(state.position_unit, place.x), format_position(state.position_unit, place.y),
                       state.status, document_name(state), state.document.document.modified ? "*" : "", warning(pages),
                       state.cursor + 1, geometry(state.terminal));
}

void draw_status_line(EditorState& state, TerminalOutput& out) {
    const std::shared_ptr<const PageLayout> pages = page_layout(state);
    draw_status_row(state, out, status_line_text(state, *pages));
}

}  // namespace vt
