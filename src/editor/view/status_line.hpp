// The status line: page, layout, position on the page, message, name,
// warning, element number and the pixel geometry, drawn on the status row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "editor/draw/terminal_output.hpp"
#include "editor/pages/page_layout.hpp"

namespace vt {

struct EditorState;

// Shown for the page and the place from the page's top while the
// pagination has not reached the cursor.
inline constexpr std::string_view kUnknownPage = "\u2026";

// The cursor's page and place on it: the page and y once known, x once the
// text is measured as far as the cursor.
struct StatusPlace {
    std::optional<std::uint32_t> page;
    std::optional<double> x = 0;
    double y = 0;
};

// What the status line warns of.
struct PageNotes {
    const std::set<std::string>& substituted;
    bool overfull = false;
};

// "Pg {} {}  L{} T{}  {}  {}{}{} Pos {} {}" for the cursor's element ("Pg …"
// and "T…" while its page is not known, "L…" while its x is not).
std::string status_line_text(const EditorState& state, const StatusPlace& place, const PageNotes& notes);
// The same with the place taken from a whole page layout (the document end
// when the cursor lies past it).
std::string status_line_text(const EditorState& state, const PageLayout& pages);

// The status line on the last row, with the pagination of the open
// document (brought up to date first; pages it has not assigned as far as
// the cursor are assigned for at most one slice, else shown as unknown;
// text is measured for it only when the cursor lies within
// kStatusMeasureReach elements of what is measured, else the page and x
// are shown as unknown until the slices between frames measure that far).
inline constexpr std::size_t kStatusMeasureReach = 4096;
void draw_status_line(EditorState& state, TerminalOutput& out);

}  // namespace vt
