// What the LaTeX writer reads from the document for its tabs: the stops of
// the tab set in force as TeX's tab list holds them, the runs of tabs
// written as one move, and the text around a tab (the gap before it, what
// follows it on its line). Positions are 1/1200 inch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/formatting/format_code.hpp"
#include "document/formatting/format_state.hpp"
#include "document/model/element_store.hpp"

namespace vt {

// The tab list the preamble sets: every half inch from the left margin.
inline constexpr std::string_view kDefaultTabStops =
    "0.5in,1in,1.5in,2in,2.5in,3in,3.5in,4in,4.5in,5in,5.5in,6in,6.5in,7in";

// The stops of the tab set in force as TeX's tab list holds them: lengths
// from the start of a line that begins `indent` right of the left margin,
// in the order of the page, those right of the line's start only ("0pt"
// when none is). A stop keeps its place on the paper: a later margin or
// indent moves the line's start, not the stops. Without a tab set, a stop
// every half inch from the margin, across the line.
std::string latex_tab_stop_list(const FormatState& state, std::uint16_t indent);

// The first stop of the tab set in force right of a position (both from
// the left margin); 0 when none is. Without a tab set, the next half inch.
std::uint16_t next_tab_stop(const FormatState& state, std::uint16_t from);

// The tab code element j stands for: a tab code, or outside a defined table
// (`cells_are_tabs`) a cell code after a row's first; none for others.
const format_kind::TabAlign* tab_code_at(const ElementStore& elements, std::size_t j, bool cells_are_tabs);

// A left tab (not a right, centre or align tab), with dot leaders or not:
// the tabs one move takes together.
bool is_left_tab(const format_kind::TabAlign& tab);

// The last element of the run of left tabs with the same leaders that
// starts at element i, itself a left tab.
std::size_t tab_run_end(const ElementStore& elements, std::size_t i, bool cells_are_tabs);

// The least room between the text before the tab at element i and the text
// after it: a word space of the font in force, none more where the text
// before ends with a space.
std::string_view tab_word_gap(const ElementStore& elements, std::size_t i);

// The text from element i to the end of its line is one word (nothing but
// spaces after it): a number after a run of tabs.
bool single_word_to_line_end(const ElementStore& elements, std::size_t i);

// A tab (a tab code, an indent, or a tab character) stands after element i
// on its line.
bool tab_later_on_line(const ElementStore& elements, std::size_t i);

// Whether the centre code at element i starts a centred text that its end
// code closes and that, on the same line, an align or right tab at the
// right margin follows, with no other tab before the line's end (the usual
// running header: title centred, page number at the right).
bool right_text_follows_centre(const ElementStore& elements, std::size_t i, const FormatState& state);

// The LaTeX of the tabs, lengths as TeX reads them from the start of the
// line (the indent).

// A run of tabs (see \wptabs): at least `gap` from the text, to `stops`
// ("*" or a length each), the glue shrinking when a single word follows;
// dot leaders over it, or the lines of the underline and strike-out
// commands given (their openers, outermost first).
std::string latex_tab_run(std::string_view gap, std::string_view stops, bool shrink, bool dots,
                          const std::vector<std::string_view>& lines);

// The rest of the line flush right at the margin, over dot leaders or not.
std::string_view latex_flush_right(bool dots);

// Dot leaders from the text before them to a stop, on the same line.
std::string latex_leaders_to(const std::string& stop);

// Dot leaders over a width that reach back from where the line starts.
std::string latex_leaders_back(const std::string& width);

// The middle of the line, for text centred between the margins.
inline constexpr std::string_view kLatexLineCentre = "(\\linewidth-\\leftskip-\\rightskip)/2";

// After the box 0 of centred text: the box, centred on a position (or
// right after the text before it, `after_text`, where that reaches
// further; else no further left than the line's start).
std::string latex_centred_box(const std::string& centre, bool after_text);

// After the boxes of a tab's aligned text: the text placed at its stop,
// centred there or ending there, over dot leaders or not, at least `gap`
// after the text before it (see \wpalign).
std::string latex_aligned_text(const std::string& stop, bool centred, bool leaders, std::string_view gap);

}  // namespace vt
