/*
 * Works out where each element of a document stands on the screen and compares the text after tabs
 * with where the PDF puts it. ScreenColumns lays the document out once and keeps one span of cells
 * per element. TabJudge then walks the elements with a running format state and, at each tab it
 * compares, looks up the screen's cells and the matched PDF words. Both sides are brought to
 * points from the page's left edge before they are compared. A tab for which no fair comparison
 * exists leaves no judgement.
 */
#include "tools/page_checker/screen_columns.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "document/model/format_state_at.hpp"
#include "document/model/line_breaks.hpp"
#include "editor/layout/layout_settings.hpp"
#include "editor/pages/measure_text.hpp"
#include "editor/pages/paginate.hpp"
#include "media/fonts/font_registry.hpp"
#include "base/utf8.hpp"

namespace vt::test {

namespace {

namespace ek = element_kind;
namespace fk = format_kind;

// Turns units of 1/1200 inch into points: 1200 of them make 72.
constexpr double kPointsPerWp = 72.0 / 1200.0;
constexpr double kPointsPer7200 = 72.0 / 7200.0;
// 0.05 inch is 3.6 points, half a cell where cells are 7.2 points wide.
constexpr double kColumnSlack = 0.05 * 72;
// The least room TeX keeps between text and the tab after it.
constexpr double kTabGap = 3.0;
// Aligned text this close after the text before it was pushed there (it
// had no room before its stop): a word space and a little.
constexpr double kPushedGap = 6.0;

// The stops of the format's tab set (points from the left margin): every
// half inch without a tab set.
std::vector<double> stops_of(const FormatState& state) {
    std::vector<double> stops;
    if (state.tabs.empty()) {
        // Forty stops of 36 points reach 1440 points, or 20 inches, from the margin.
        for (int k = 1; k <= 40; ++k) stops.push_back(36.0 * k);
    } else {
        for (const TabStop& stop : state.tabs) {
            // A stop left of the margin comes out negative. The stops keep the order of the tab
            // set, so the two functions below look through them all instead of stopping at the
            // first that fits.
            stops.push_back((static_cast<double>(stop.position) - state.left_margin) * kPointsPerWp);
        }
    }
    return stops;
}

// The first stop right of a place.
double next_stop(const FormatState& state, double from) {
    double best = 1e9;
    for (const double at : stops_of(state)) {
        // A stop exactly at `from` does not count, since a tab has to move on. With no stop to the
        // right the result stays 1e9, which equals no real stop.
        if (at > from && at < best) best = at;
    }
    return best;
}

// The stop nearest to a place.
double nearest_stop(const FormatState& state, double at) {
    double best = 1e9;
    for (const double stop : stops_of(state)) {
        if (std::abs(stop - at) < std::abs(best - at)) best = stop;
    }
    return best;
}

// What ends the text a tab code places.
bool ends_tab_text(const ElementKind& kind) {
    // Soft breaks end the text too, unlike in run(), where a soft break leaves line_start alone.
    if (std::holds_alternative<ek::Break>(kind) || acts_as_hard_return(kind)) return true;
    const auto* format = std::get_if<ek::Format>(&kind);
    if (!format) return false;
    const FormatKind& code = format->code->kind;
    return std::holds_alternative<fk::TabAlign>(code) || std::holds_alternative<fk::Indent>(code) ||
           std::holds_alternative<fk::EndAlign>(code) || std::holds_alternative<fk::TableCell>(code) ||
           std::holds_alternative<fk::TableRow>(code) || std::holds_alternative<fk::TableOff>(code) ||
           std::holds_alternative<fk::TableDefinition>(code);
}

// Holds references only, so the document, the words, the matcher and the pages must outlive it.
// `found` runs parallel to `body`, and the tokens of `matcher` index into `pages`: the three have
// to come from the same run.
class TabJudge {
  public:
    TabJudge(const Document& document, const ScreenColumns& screen, const std::vector<ExpectedWord>& body,
             const std::vector<std::optional<FoundWord>>& found, const WordMatcher& matcher,
             const std::vector<PdfPage>& pages)
        : document_(document), screen_(screen), body_(body), found_(found), matcher_(matcher), pages_(pages) {}

    std::vector<TabJudgement> run() {
        FormatState state = format_state_at(document_, 0);
        bool in_table = false;
        std::size_t line_start = 0;
        const auto& elements = document_.elements;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const ElementKind& kind = elements[i].kind;
            if (std::holds_alternative<ek::Break>(kind) || acts_as_hard_return(kind)) {
                // A soft break only wraps the text, so the word before a tab may still be looked
                // for beyond it; judge() later drops the pair if the screen has them on different
                // rows.
                if (!is_soft_break(kind)) line_start = i + 1;
                continue;
            }
            const auto* format = std::get_if<ek::Format>(&kind);
            if (!format) continue;
            const FormatKind& code = format->code->kind;
            // A definition with no column widths opens no table, and ends one that was open.
            if (const auto* table = std::get_if<fk::TableDefinition>(&code)) in_table = !table->column_widths.empty();
            if (std::holds_alternative<fk::TableOff>(code)) in_table = false;
            if (const auto* tab = std::get_if<fk::TabAlign>(&code); tab && !in_table && tab->align_type != 2) {
                // The tab is judged with the format in force before it; its own code is applied
                // only afterwards.
                judge(i, *tab, state, line_start);
            }
            apply_format_code(state, *format->code);
        }
        // Moves the results out, so run() gives them once per object.
        return std::move(out_);
    }

  private:
    const PdfWord& word_at(std::size_t token) const {
        const PdfToken& t = matcher_.tokens()[token];
        return pages_[t.page].words[t.word];
    }
    // Row numbers start again at 0 on each page, so the page has to agree as well.
    bool same_pdf_line(std::size_t a, std::size_t b) const {
        const PdfToken& ta = matcher_.tokens()[a];
        const PdfToken& tb = matcher_.tokens()[b];
        return ta.page == tb.page && pages_[ta.page].words[ta.word].row == pages_[tb.page].words[tb.word].row;
    }

    // The word of the main text holding an element, if found.
    std::optional<std::size_t> word_holding(std::size_t element) const {
        // Needs `body` sorted by first element. The search gives the first word starting after the
        // element, and the one before it is the candidate. With words over elements 3 to 6 and 8
        // to 10, element 7 leads to the first word, whose last element 6 rules it out.
        auto it = std::upper_bound(body_.begin(), body_.end(), element,
                                   [](std::size_t e, const ExpectedWord& w) { return e < w.first; });
        if (it == body_.begin()) return std::nullopt;
        const auto k = static_cast<std::size_t>(it - body_.begin()) - 1;
        if (body_[k].last < element) return std::nullopt;
        return k;
    }

    // The screen's extent of elements [from, to): first and end column.
    std::optional<ScreenColumns::Cells> screen_span(std::size_t from, std::size_t to) const {
        std::optional<ScreenColumns::Cells> span;
        for (std::size_t e = from; e < to; ++e) {
            auto cells = screen_.cells(e);
            if (!cells) continue;
            if (!span) {
                span = cells;
            } else if (cells->row == span->row) {
                span->first = std::min(span->first, cells->first);
                span->end = std::max(span->end, cells->end);
            }
        }
        return span;
    }

    void add(std::string kind, std::string fault) { out_.push_back({std::move(kind), std::move(fault)}); }

    // The part of word k's width that its characters before element d
    // take, measured in the face of the format.
    double share_before(std::size_t k, std::size_t d, const FormatState& state) const {
        std::string before;
        std::string whole;
        for (std::size_t e = body_[k].first; e <= body_[k].last; ++e) {
            const auto* c = std::get_if<ek::Char>(&document_.elements[e].kind);
            if (c == nullptr) continue;
            append_utf8(whole, c->scalar);
            if (e < d) append_utf8(before, c->scalar);
        }
        // Without a font the PDF sets the text in Latin Modern Roman.
        const std::optional<std::string> family =
            state.font && state.font->name ? state.font->name : std::optional<std::string>("Latin Modern Roman");
        const ResolvedFace face = resolve_font_face(family, false, false);
        const double all = measure_text_width(*face.face, whole, 600, 0);
        return all > 0 ? measure_text_width(*face.face, before, 600, 0) / all : 0.0;
    }

    // Compares one tab's text in three steps: collect its words and the word before it, check that
    // both stand on one line on paper if they do on the screen, then compare the edge that the
    // tab's alignment fixes. Each plain return means that nothing is recorded, neither a fault nor
    // a success.
    void judge(std::size_t i, const fk::TabAlign& tab, const FormatState& state, std::size_t line_start) {
        std::size_t end = i + 1;
        while (end < document_.elements.size() && !ends_tab_text(document_.elements[end].kind)) ++end;
        // The words the tab places, and the word before it on its line.
        std::vector<std::size_t> words;
        auto it = std::upper_bound(body_.begin(), body_.end(), i,
                                   [](std::size_t e, const ExpectedWord& w) { return e < w.first; });
        // Starts at the first word beginning after the tab and takes those that begin before
        // `end`, even if they reach beyond it.
        for (auto k = static_cast<std::size_t>(it - body_.begin()); k < body_.size() && body_[k].first < end; ++k) {
            words.push_back(k);
        }
        if (words.empty()) return;
        for (std::size_t k : words) {
            // One word missing from the PDF is enough to give up, as the edges of the text would
            // be uncertain.
            if (!found_[k]) return;
        }
        std::optional<std::size_t> before;
        // Goes backwards and stops at the first word lying wholly before the line. A word that
        // spans the tab itself is passed over, since it does not end before it.
        for (std::size_t k = words.front(); k-- > 0;) {
            if (body_[k].last < line_start) break;
            if (body_[k].last < i) {
                before = k;
                break;
            }
        }
        if (before && !found_[*before]) return;
        const auto span = screen_span(i + 1, end);
        if (!span) return;
        const std::size_t first_token = found_[words.front()]->first;
        const std::size_t last_token = found_[words.back()]->last;
        const PdfWord& first = word_at(first_token);
        const PdfWord& last = word_at(last_token);
        const std::string text = first.text + (words.size() > 1 ? " … " + last.text : "");
        const int page = pages_[matcher_.tokens()[first_token].page].number;

        std::optional<ScreenColumns::Cells> before_cells;
        if (before) before_cells = screen_span(body_[*before].first, body_[*before].last + 1);
        if (before && before_cells) {
            const bool screen_same = before_cells->row == span->row;
            if (screen_same && !same_pdf_line(found_[*before]->last, first_token)) {
                add("left its line", fmt::format("page {}: \"{}\" after the tab at element {} is not on the line of "
                                                 "\"{}\", as it is on the screen",
                                                 page, text, i, word_at(found_[*before]->last).text));
                return;
            }
            // The text before stands on another row of the screen, so it says nothing about the
            // room this tab has.
            if (!screen_same) return;
        }

        // A centred or right-justified line moves as a whole, by what its
        // text takes in cells on the screen and on paper: only its lines
        // are compared.
        const JustificationValue::Kind justification = state.justification.kind();
        if (justification == JustificationValue::Center || justification == JustificationValue::Right ||
            justification == JustificationValue::Decimal) {
            return;
        }
        // PDF boxes count from the page's left edge but screen columns from the left margin, so
        // the margin is added to the screen's side and taken off pdf_before.
        const double left = state.left_margin * kPointsPerWp;
        const double cell = screen_.cell_points();
        const double pdf_before = before ? word_at(found_[*before]->last).x_max - left : 0.0;
        const bool automatic = tab.align_type == 0 && tab.auto_ && tab.position == 0;
        const double stop = (static_cast<double>(tab.position) - state.left_margin) * kPointsPerWp;
        double screen_x = 0;
        double pdf_x = 0;
        std::string edge;
        if (tab.align_type == 0 && !tab.right) {
            if (automatic) {
                // The screen measures the text before in cells: where that
                // reaches past another stop than on paper, its tab goes to
                // another stop.
                const double screen_stop = nearest_stop(state, span->first * cell);
                if (before && screen_stop != next_stop(state, pdf_before + kTabGap)) return;
            } else if (before && pdf_before + kTabGap > stop) {
                return;
            }
            screen_x = left + span->first * cell;
            pdf_x = first.x_min;
            edge = "starts";
        } else {
            // Aligned text that wraps over lines has no one edge.
            if (!same_pdf_line(first_token, last_token)) return;
            // Aligned text without room before its stop goes on after the
            // text before it: no column to compare.
            if (before && (first.x_min < word_at(found_[*before]->last).x_max + kPushedGap ||
                           (before_cells && span->first <= before_cells->end))) {
                return;
            }
            std::optional<std::size_t> point;
            for (std::size_t e = i + 1; e < end && !point; ++e) {
                const auto* c = std::get_if<ek::Char>(&document_.elements[e].kind);
                // The first point counts: in "1.234.5" it is the one after the 1.
                if (c && c->scalar == U'.') point = e;
            }
            if (tab.align_type == 3) {
                // Half the sum of first and end column is the middle: cells 20 to 30 at 7.2 points
                // give 180 points from the margin.
                screen_x = left + (span->first + span->end) * cell / 2;
                pdf_x = (first.x_min + last.x_max) / 2;
                edge = "is centred";
            } else if (tab.align_type == 1 && !tab.right && point) {
                const std::size_t d = *point;
                const auto cells = screen_.cells(d);
                const auto k = word_holding(d);
                // The point may have no cells or lie in a word that was not found; then there is
                // nothing to measure against.
                if (!cells || !k || !found_[*k]) return;
                screen_x = left + cells->first * cell;
                // Within its PDF word, the point stands as far in as the
                // text before it takes of the word's width.
                const PdfWord& holder = word_at(found_[*k]->first);
                pdf_x = holder.x_min + (holder.x_max - holder.x_min) * share_before(*k, d, state);
                edge = "has its point";
            } else {
                // Takes the right edge for the alignments left over, including a decimal tab whose
                // text has no point. `end` is the column after the last cell, so it is that cell's
                // right edge.
                screen_x = left + span->end * cell;
                pdf_x = last.x_max;
                edge = "ends";
            }
        }
        if (std::abs(pdf_x - screen_x) > kColumnSlack) {
            add("tab column", fmt::format("page {}: \"{}\" after the tab at element {} {} at {:.2f} in from the left "
                                          "margin, the screen at {:.2f} in",
                                          page, text, i, edge, (pdf_x - left) / 72, (screen_x - left) / 72));
        } else {
            // An empty fault records that the tab was compared and agrees, which sets it apart
            // from tabs that were passed over.
            add("tab column", "");
        }
    }

    const Document& document_;
    const ScreenColumns& screen_;
    const std::vector<ExpectedWord>& body_;
    const std::vector<std::optional<FoundWord>>& found_;
    const WordMatcher& matcher_;
    const std::vector<PdfPage>& pages_;
    std::vector<TabJudgement> out_;
};

}  // namespace

ScreenColumns::ScreenColumns(const Document& document) {
    // Pagination comes first because the screen layout breaks its lines at the wrap points it
    // gives.
    const PageLayout pages = paginate(document);
    LayoutSettings settings;
    settings.mode = LayoutMode::Literal;
    settings.width = 80;
    // One cell width serves the whole document, taken from the format at its start; later font
    // changes do not alter it.
    settings.page_cell = average_char_width(format_state_at(document, 0));
    settings.wrap_points = pages.wrap_points;
    cell_points_ = settings.page_cell * kPointsPer7200;
    ScreenLayout layout;
    layout.rebuild(document, settings);
    // The loop has no body: each call lays out a further batch until none is left, and only then
    // is the layout flattened.
    while (layout.extend_batch(document, settings)) {
    }
    layout_ = layout.flatten(document, settings);
    cells_.assign(document.elements.size(), std::nullopt);
    for (std::uint32_t row = 0; row < layout_.lines.size(); ++row) {
        for (const ScreenCell& cell : layout_.lines[row]) {
            // Cells whose element index lies outside the document are skipped.
            if (cell.element >= cells_.size()) continue;
            auto& cells = cells_[cell.element];
            if (!cells) {
                // The first row showing an element wins. Later cells on that row widen the span,
                // while cells on other rows are ignored. A cell of width 2 at column 5 gives first
                // 5 and end 7.
                cells = Cells{row, cell.col, cell.col + cell.width};
            } else if (cells->row == row) {
                cells->first = std::min(cells->first, cell.col);
                cells->end = std::max(cells->end, cell.col + cell.width);
            }
        }
    }
}

// An index past the end gives none, like an element without cells.
std::optional<ScreenColumns::Cells> ScreenColumns::cells(std::size_t element) const {
    return element < cells_.size() ? cells_[element] : std::nullopt;
}

std::vector<TabJudgement> judge_tab_columns(const Document& document, const ScreenColumns& screen,
                                            const std::vector<ExpectedWord>& body,
                                            const std::vector<std::optional<FoundWord>>& found,
                                            const WordMatcher& matcher, const std::vector<PdfPage>& pages) {
    return TabJudge(document, screen, body, found, matcher, pages).run();
}

}  // namespace vt::test
