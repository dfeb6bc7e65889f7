/*
 * Serves the writing of tabs in two halves that share no state. The first scans the element store
 * from an index and works out stops in 1/1200 inch, measured from the paper's edge in the format
 * state and from the left margin or the line's start in the results. The second puts lengths
 * already written as TeX text into commands, several of them the \wp macros of the preamble. Those
 * macros work on registers and boxes, so the order inside each returned string matters.
 */
#include "export/latex/latex_tabs.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <variant>
#include <vector>

#include "base/format_trimmed.hpp"
#include "base/utf8.hpp"
#include "document/model/line_breaks.hpp"

namespace vt {

namespace {

namespace ek = element_kind;
namespace fk = format_kind;

constexpr std::uint32_t kHalfInch = 600;
// The preamble's list: fourteen half inches.
constexpr std::uint32_t kDefaultStopCount = 14;

// The pointer reaches into the element's own code, so it is good only while the store keeps that
// element. The index must be in range; elements that are not format codes give null.
const FormatKind* format_at(const ElementStore& elements, std::size_t j) {
    const auto* format = std::get_if<ek::Format>(&elements[j].kind);
    return format ? &format->code->kind : nullptr;
}

// Outside a defined table a row code ends its line too, as the writer
// writes it.
bool ends_line(const ElementKind& kind) {
    if (acts_as_hard_return(kind)) return true;
    if (const auto* format = std::get_if<ek::Format>(&kind); format && ends_table_row(format->code->kind)) return true;
    // A soft break is where text merely wrapped, so the logical line runs on through it.
    const auto* brk = std::get_if<ek::Break>(&kind);
    return brk && !is_soft_break(brk->kind);
}

}  // namespace

std::string latex_tab_stop_list(const FormatState& state, std::uint16_t indent) {
    const std::uint32_t start = std::uint32_t{state.left_margin} + indent;
    std::vector<std::uint32_t> stops;
    if (state.tabs.empty()) {
        const std::uint32_t margins = std::uint32_t{state.left_margin} + state.right_margin;
        // Margins that together exceed the paper would wrap the unsigned difference, so the width
        // is then 0.
        const std::uint32_t width = state.paper_width > margins ? state.paper_width - margins : 0;
        // The stops run on to the text's right edge or past it: paper of 10200 with margins of
        // 1200 leaves 7800, and 7800 / 600 + 1 gives 14; paper of 13200 leaves 10800 and gives 19.
        const std::uint32_t count = std::max(kDefaultStopCount, width / kHalfInch + 1);
        for (std::uint32_t k = 1; k <= count; ++k) {
            // The test keeps the unsigned subtraction from wrapping: with an indent of 700 the
            // stop at 600 is dropped and the one at 1200 is listed as 500.
            if (k * kHalfInch > indent) stops.push_back(k * kHalfInch - indent);
        }
    } else {
        for (const TabStop& stop : state.tabs) {
            // Set stops count from the paper's edge: one at 3000, with a left margin of 1200 and
            // an indent of 600, is listed as 1200, one inch.
            if (stop.position > start) stops.push_back(stop.position - start);
        }
    }
    std::sort(stops.begin(), stops.end());
    // unique drops equal neighbours only, so it relies on the sort just before it.
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    if (stops.empty()) return "0pt";
    std::string list;
    for (const std::uint32_t stop : stops) {
        if (!list.empty()) list += ',';
        list += format_trimmed(stop / 1200.0);
        list += "in";
    }
    return list;
}

std::uint16_t next_tab_stop(const FormatState& state, std::uint16_t from) {
    const std::uint16_t left = state.left_margin;
    if (state.tabs.empty()) {
        // The division rounds down before one is added, so a position on a stop moves to the one
        // after: 600 gives 1200, and 599 gives 600. From 65400 the next would be 66000, which does
        // not fit 16 bits, so the answer is 0.
        const std::uint32_t stop = (std::uint32_t{from} / kHalfInch + 1) * kHalfInch;
        return stop <= 0xFFFF ? static_cast<std::uint16_t>(stop) : 0;
    }
    std::uint16_t next = 0;
    for (const TabStop& stop : state.tabs) {
        // Testing against the margin first keeps the difference positive. What passes lies
        // strictly beyond from, so a real stop is never 0 and 0 can mean none.
        if (stop.position <= left || stop.position - left <= from) continue;
        const auto at = static_cast<std::uint16_t>(stop.position - left);
        // The stops are not taken to be in order, so the nearest is kept over the whole list.
        if (next == 0 || at < next) next = at;
    }
    return next;
}

const fk::TabAlign* tab_code_at(const ElementStore& elements, std::size_t j, bool cells_are_tabs) {
    const FormatKind* kind = format_at(elements, j);
    if (!kind) return nullptr;
    if (cells_are_tabs) {
        if (const fk::TabAlign* cell = cell_tab(*kind)) return cell;
    }
    return std::get_if<fk::TabAlign>(kind);
}

bool is_left_tab(const fk::TabAlign& tab) { return tab.align_type == 0 && !tab.right; }

std::size_t tab_run_end(const ElementStore& elements, std::size_t i, bool cells_are_tabs) {
    // The element at i is not itself tested for being a left tab; the caller must have done so. If
    // it holds no tab code at all, the loop ends at once and i is returned.
    const fk::TabAlign* first = tab_code_at(elements, i, cells_are_tabs);
    std::size_t last = i;
    while (last + 1 < elements.size()) {
        const fk::TabAlign* next = tab_code_at(elements, last + 1, cells_are_tabs);
        // bit4 has to match because one move is written either with dot leaders or without them.
        if (!first || !next || !is_left_tab(*next) || next->bit4 != first->bit4) break;
        ++last;
    }
    return last;
}

std::string_view tab_word_gap(const ElementStore& elements, std::size_t i) {
    // The decrement sits in the condition so that the unsigned index stops at 0; with i at 0
    // nothing is scanned and the word space is returned.
    for (std::size_t j = i; j-- > 0;) {
        const ElementKind& kind = elements[j].kind;
        if (std::holds_alternative<ek::Attribute>(kind)) continue;
        if (const FormatKind* code = format_at(elements, j)) {
            // Font, underline and attribute changes print nothing, so the search looks through
            // them for the character before the tab. Any other code ends it.
            if (std::holds_alternative<fk::Font>(*code) || std::holds_alternative<fk::UnderlineMode>(*code)) continue;
            break;
        }
        if (const auto* c = std::get_if<ek::Char>(&kind); c && (c->scalar == ' ' || c->scalar == '\t')) return "0pt";
        if (std::holds_alternative<ek::HardSpace>(kind) || is_soft_break(kind)) return "0pt";
        break;
    }
    // Font dimension 2 is TeX's space between words, read from the font in force where the command
    // is carried out.
    return "\\fontdimen2\\font";
}

bool single_word_to_line_end(const ElementStore& elements, std::size_t i) {
    bool word = false;
    bool ended = false;
    // word means something printed has been seen, ended that white space followed it. In "  12 "
    // the leading spaces leave ended false, and the trailing one sets it without harm; in "12 a"
    // the letter then arrives with ended set and the answer is false.
    for (std::size_t j = i; j < elements.size(); ++j) {
        const ElementKind& kind = elements[j].kind;
        if (ends_line(kind)) break;
        if (std::holds_alternative<ek::Attribute>(kind) || std::holds_alternative<ek::Code>(kind) ||
            std::holds_alternative<ek::Subdocument>(kind) || std::holds_alternative<ek::SoftHyphen>(kind)) {
            continue;
        }
        if (const FormatKind* code = format_at(elements, j)) {
            if (std::holds_alternative<fk::Font>(*code)) continue;
            // Any code but a font change, another tab included, means more than a plain word
            // stands here.
            return false;
        }
        const auto* c = std::get_if<ek::Char>(&kind);
        if ((c && is_white_space(c->scalar)) || is_soft_break(kind)) {
            ended = word;
            continue;
        }
        // A hard space or hard hyphen counts as part of the word, since the line does not break
        // there.
        const bool printed = c || std::holds_alternative<ek::HardSpace>(kind) ||
                             std::holds_alternative<ek::HardHyphen>(kind) ||
                             std::holds_alternative<ek::UnmappedChar>(kind);
        if (!printed || ended) return false;
        word = true;
    }
    return word;
}

bool tab_later_on_line(const ElementStore& elements, std::size_t i) {
    for (std::size_t j = i + 1; j < elements.size(); ++j) {
        const ElementKind& kind = elements[j].kind;
        if (ends_line(kind)) return false;
        if (const auto* c = std::get_if<ek::Char>(&kind); c && c->scalar == '\t') return true;
        if (const FormatKind* code = format_at(elements, j)) {
            if (std::holds_alternative<fk::Indent>(*code)) return true;
            const auto* tab = std::get_if<fk::TabAlign>(code);
            // Tab codes with a higher align_type are passed over and the scan goes on.
            if (tab && tab->align_type <= 1) return true;
        }
    }
    return false;
}

bool right_text_follows_centre(const ElementStore& elements, std::size_t i, const FormatState& state) {
    // The right margin as a distance from the paper's edge, the measure tab positions use: 10200 -
    // 1200 gives 9000.
    const std::uint16_t right_stop =
        state.paper_width > state.right_margin ? state.paper_width - state.right_margin : 0;
    bool closed = false;
    bool right_tab = false;
    for (std::size_t j = i + 1; j < elements.size(); ++j) {
        const ElementKind& kind = elements[j].kind;
        // Unlike ends_line, this stops at soft breaks too, since both texts must stand on the same
        // printed line.
        if (acts_as_hard_return(kind) || std::holds_alternative<ek::Break>(kind)) break;
        if (const auto* c = std::get_if<ek::Char>(&kind); c && c->scalar == '\t') return false;
        const FormatKind* code = format_at(elements, j);
        if (!code) continue;
        if (std::holds_alternative<fk::EndAlign>(*code)) {
            // The first end code closes the centred text; one that comes after the right tab
            // closes the right-hand text and ends the search.
            if (!closed) {
                closed = true;
                continue;
            }
            if (right_tab) break;
            continue;
        }
        if (const auto* tab = std::get_if<fk::TabAlign>(code)) {
            const bool at_right = (tab->align_type == 1 || tab->right) && tab->position >= right_stop;
            // A tab inside the centred text, a second tab after it, or one short of the right
            // margin rules the pattern out.
            if (!closed || right_tab || !at_right) return false;
            right_tab = true;
            continue;
        }
        if (std::holds_alternative<fk::Indent>(*code)) return false;
    }
    return closed && right_tab;
}

std::string latex_tab_run(std::string_view gap, std::string_view stops, bool shrink, bool dots,
                          const std::vector<std::string_view>& lines) {
    // Doubled braces are literal ones to fmt. \wptabs has to come first because it sets the \wpgap
    // that the glue below uses.
    std::string out = fmt::format("\\wptabs{{{}}}{{{}}}{{{}}}", gap, stops, shrink ? 1 : 0);
    if (dots) {
        out += "\\wpdots\\hskip\\wpgap";
    } else {
        for (const std::string_view opener : lines) out += opener;
        out += "\\hskip\\wpgap";
        out.append(lines.size(), '}');
    }
    return out + "\\wpbreak{}";
}

std::string_view latex_flush_right(bool dots) {
    // The filll glue outstretches any fil or fill glue on the line. \relax ends the glue, so that
    // TeX does not look for a "minus" in the text after it.
    return dots ? "\\leaders\\hbox to .44em{\\hss.\\hss}\\hskip 0pt plus 1filll\\relax " : "\\hspace*{0pt plus 1filll}";
}

std::string latex_leaders_to(const std::string& stop) {
    // Moving to the current place first makes \TabPrevPos the end of the text before. The leaders
    // then cover the stop less that position, and none are drawn when the stop is not beyond it.
    return fmt::format(
        "\\tabto{{\\CurrentLineWidth}}\\CurrentLineWidth=\\dimexpr\\TabPrevPos+2sp\\relax\\dimen0={}\\relax"
        "\\ifdim\\dimen0>\\TabPrevPos\\leaders\\hbox to .44em{{\\hss.\\hss}}\\hskip\\dimexpr\\dimen0-"
        "\\TabPrevPos\\relax\\fi{{}}",
        stop);
}

std::string latex_leaders_back(const std::string& width) {
    // The two moves cancel out: for 0.5in the line goes back half an inch, and the leaders bring
    // it forward again. As a minus sign is put before the width, it should be one plain length.
    return fmt::format("\\hspace*{{-{0}}}\\leaders\\hbox to .44em{{\\hss.\\hss}}\\hskip{0}\\relax ", width);
}

std::string latex_centred_box(const std::string& centre, bool after_text) {
    // Half the box's width left of the centre: a box 1in wide centred on 2in starts at 1.5in. The
    // width is read before \box0, which empties the register.
    const std::string start = "\\dimexpr" + centre + "-\\wd0/2\\relax";
    if (after_text)
        return "\\tabto{\\ifdim" + start + "<\\CurrentLineWidth\\CurrentLineWidth\\else" + start + "\\fi}\\box0{}";
    // The space after the first 0pt ends the length being compared; the second 0pt is the value
    // used.
    return "\\hspace*{\\ifdim" + start + "<0pt 0pt\\else" + start + "\\fi}\\box0{}";
}

std::string latex_aligned_text(const std::string& stop, bool centred, bool leaders, std::string_view gap) {
    // \wpalign places what \wpalignbox and \wprestbox hold, so both must be set before this text
    // is reached.
    return fmt::format("\\wpalign{{{}}}{{{}}}{{{}}}{{{}}}", stop, centred ? 1 : 0, leaders ? 1 : 0, gap);
}

}  // namespace vt
