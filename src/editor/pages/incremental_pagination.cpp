/*
 * Keeps a document's line starts current through edits by separating two kinds of work: measuring
 * text, which fixes where lines begin, and assigning pages, which replays each line's kept drop. A
 * rebuild measures on from a single open tail, while an edit measures again from an earlier line
 * start and splices the result into the kept records. `known_` marks how far the pages hold,
 * `chain_` from where an early stop is allowed, and `tail_open_` whether text is left to measure.
 * Questions about a page measure first, then assign, then lay out single lines, and depend on that
 * order.
 */
#include "editor/pages/incremental_pagination.hpp"

#include <algorithm>
#include <cstddef>

#include "document/model/format_state_at.hpp"

namespace vt {

namespace {

// How many lines one pass of measuring holds before they are recorded.
constexpr std::size_t kPassLines = 4096;

// Puts `source` in place of v[from, to).
template <class T>
void splice(std::vector<T>& v, std::size_t from, std::size_t to, std::vector<T>& source) {
    const std::size_t old_length = to - from;
    const std::size_t new_length = source.size();
    // Iterators are made afresh from an index at each use, because the insert below may reallocate
    // the vector.
    const auto at = [&](std::size_t k) { return v.begin() + static_cast<std::ptrdiff_t>(k); };
    // Only the difference in length is inserted or erased, then the source is moved over the gap:
    // five elements for [2, 5) insert two at 5 and fill [2, 7).
    if (new_length > old_length) {
        v.insert(at(to), new_length - old_length, T{});
    } else if (new_length < old_length) {
        v.erase(at(from + new_length), at(to));
    }
    std::move(source.begin(), source.end(), at(from));
}

// The sum is made in signed arithmetic so that a negative delta works; the result must not fall
// below zero.
std::size_t shifted(std::size_t index, std::ptrdiff_t delta) {
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index) + delta);
}

// The line start alone, as the open tail keeps it.
std::vector<LineSegment> tail_at(LineStart start) {
    std::vector<LineSegment> tail;
    tail.push_back(LineSegment{std::move(start), {}, false, {}});
    return tail;
}

}  // namespace

void IncrementalPagination::rebuild(const Document& document) {
    LineStart start{0, 0, 1, 0.0, 0, std::make_shared<const FormatState>(format_state_at(document, 0)), 0.0, 0.0};
    lines_.replace(0, lines_.size(), tail_at(std::move(start)));
    // The tail must be open before the call below, which returns at once on a closed one.
    tail_open_ = true;
    wrap_points_.clear();
    element_count_ = document.elements.size();
    // The first line start carries its own page and y, so it counts as assigned from the outset.
    known_ = 1;
    chain_ = 0;
    substituted_counts_.clear();
    substituted_.clear();
    overfull_count_ = 0;
    measure_tail(document.elements, std::nullopt, measure_lines_);
}

void IncrementalPagination::measure_tail(const ElementStore& elements, std::optional<std::size_t> index,
                                         std::size_t lines, std::optional<Clock::time_point> deadline) {
    if (!tail_open_) return;
    // The lines measured from the tail carry its page on: when it is
    // assigned, so are they.
    const bool tail_known = known_ >= lines_.size();
    // Counted across all passes, unlike `in_pass`, so that the number of lines asked for does not
    // depend on where a pass was cut.
    std::size_t past = 0;
    bool reached = false;
    // Measured in passes of a bounded number of lines, each put into the
    // records before the next, so that measuring far holds no more than a
    // pass of full segments at a time.
    while (!reached) {
        std::size_t in_pass = 0;
        std::optional<LineStart> cut;
        const PaginationStop stop = [&](const LineStart& start) {
            // Line starts up to `index` are not counted: with index 500 and 200 lines, the run
            // stops at the 200th line start beyond element 500. Without an index each line start
            // counts.
            if (((!index || start.index > *index) && ++past >= lines) || (deadline && Clock::now() >= *deadline)) {
                reached = true;
                cut = start;
                return true;
            }
            // A full pass cuts here without setting `reached`, so the loop goes on from this line
            // start.
            if (++in_pass < kPassLines) return false;
            cut = start;
            return true;
        };
        const std::size_t tail = lines_.size() - 1;
        PaginationPass pass = run_pagination(elements, lines_.start(tail), stop, false);
        // The notes are counted before the segments are moved into the records below.
        count_notes_in(pass.segments);
        wrap_points_.insert(wrap_points_.end(), pass.wrap_points.begin(), pass.wrap_points.end());
        // No cut means that the run came to the end of the document, so nothing is left to
        // measure.
        tail_open_ = cut.has_value();
        if (!cut) reached = true;
        if (cut) pass.segments.push_back(LineSegment{std::move(*cut), {}, false, {}});
        // The old tail held a bare line start; the pass's first segment takes its place, now with
        // the line's drop and notes.
        lines_.replace(tail, tail + 1, std::move(pass.segments));
    }
    // If the tail's own page was still out of date, the new lines inherited that page and must
    // wait for `assign_to`.
    if (tail_known) known_ = lines_.size();
}

void IncrementalPagination::measure_to(const ElementStore& elements, std::size_t index) {
    // An element at or after the tail's start lies in text not measured yet; one before it is in a
    // measured line.
    if (!tail_open_ || index < lines_.index(lines_.size() - 1)) return;
    measure_tail(elements, index, kLinesPastAsked);
}

const std::vector<std::uint32_t>& IncrementalPagination::wrap_points(const ElementStore& elements) {
    // No line start lies beyond the element count, so the count of lines past it never fills and
    // measuring runs to the end.
    measure_tail(elements, elements.size(), 1);
    return wrap_points_;
}

EditedStretch IncrementalPagination::update(const Document& document, const EditedStretch& edit) {
    if (edit.removed == 0 && edit.inserted == 0) return {};
    const std::size_t old_count = element_count_;
    const std::size_t position = std::min(edit.position, old_count);
    const std::size_t old_end = std::min(position + edit.removed, old_count);
    const std::size_t new_end = position + edit.inserted;
    // Removing 3 and inserting 5 at 10 gives an old end of 13, a new end of 15 and a delta of 2;
    // the delta turns old indexes behind the edit into new ones.
    const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(new_end) - static_cast<std::ptrdiff_t>(old_end);
    const std::size_t new_count = document.elements.size();
    // Counts that do not add up mean the edit does not lead from the kept layout to this document,
    // so nothing kept can be reused.
    if (lines_.empty() || shifted(old_count, delta) != new_count) {
        rebuild(document);
        return {0, old_count, new_count};
    }

    // The latest line start at or before the edit that nothing read from
    // the edit on.
    std::size_t first_segment = lines_.line_of(position);
    while (first_segment > 0 && lines_.reach(first_segment) > position) --first_segment;
    const std::size_t first = lines_.index(first_segment);
    // Nothing measured can have changed: the edit lies in the open tail.
    if (tail_open_ && first_segment + 1 == lines_.size()) {
        // The tail's start is at or before the edit and holds no measured text, so there is
        // nothing to shift; the later measuring reads the new elements.
        element_count_ = new_count;
        return {position, old_end - position, new_end - position};
    }

    // Stop at a line start after the edit that the old layout broke the
    // same way. Past the lines measured before, or after a bounded number
    // of lines, the line start reached becomes the open tail instead.
    std::size_t candidate = first_segment + 1;
    // With everything measured, the sentinel is one past the largest old index, so the tail test
    // below cannot hold.
    const std::size_t old_tail = tail_open_ ? lines_.index(lines_.size() - 1) : old_count + 1;
    std::size_t past = 0;
    std::optional<LineStart> cut;
    const PaginationStop stop = [&](const LineStart& start) {
        // Line starts before the end of the inserted text have no counterpart in the old layout.
        if (start.index >= new_end) {
            const std::size_t old_index = shifted(start.index, -delta);
            while (candidate < lines_.size() && lines_.index(candidate) < old_index) ++candidate;
            // Both sequences of line starts ascend, so `candidate` moves forward alone and the
            // search stays linear over the whole pass. On a match `cut` stays empty, which tells
            // the two endings apart.
            if (candidate < lines_.size() && lines_.index(candidate) == old_index &&
                lines_.same_breaks(candidate, start)) {
                return true;
            }
            // A line start equal to the old tail has already matched above, leaving the tail open
            // where it was. One that passes it has no old lines left to meet.
            if (old_index >= old_tail) {
                cut = start;
                return true;
            }
        }
        // Each line start of the pass that gets this far counts, those inside the inserted text
        // included.
        if (++past < measure_lines_) return false;
        cut = start;
        return true;
    };
    PaginationPass pass = run_pagination(document.elements, lines_.start(first_segment), stop, false);
    if (cut) {
        // Everything after the resumed line start is the pass's, up to the
        // new open tail.
        const auto wrap_from = std::upper_bound(wrap_points_.begin(), wrap_points_.end(), first);
        // A wrap point at the resumed line start itself is kept, since that start is taken over
        // and not decided again.
        wrap_points_.erase(wrap_from, wrap_points_.end());
        wrap_points_.insert(wrap_points_.end(), pass.wrap_points.begin(), pass.wrap_points.end());
        // The old notes are counted out while the line numbers still refer to the old records.
        count_notes_out(first_segment, lines_.size());
        count_notes_in(pass.segments);
        pass.segments.push_back(LineSegment{std::move(*cut), {}, false, {}});
        lines_.replace(first_segment, lines_.size(), std::move(pass.segments));
        tail_open_ = true;
        element_count_ = new_count;
        // No old line follows the new tail, so there are no kept pages an early stop could rely
        // on.
        chain_ = lines_.size();
        known_ = std::min(known_, first_segment + 1);
        return {first, old_count - first, new_count - first};
    }
    // `met` is in the new numbering and the kept wrap points are in the old one, hence the shift
    // back.
    const std::size_t old_stop = pass.met ? shifted(*pass.met, -delta) : old_count + 1;

    // Wrap points: those after the resumed line start up to where the pass
    // stopped are the pass's; later ones move with the elements.
    std::vector<std::uint32_t>& wraps = wrap_points_;
    const auto wrap_from = std::upper_bound(wraps.begin(), wraps.end(), first);
    // The upper bound takes in a wrap point at the met line start too, because the pass has its
    // own answer for that one.
    const auto wrap_to = std::upper_bound(wrap_from, wraps.end(), old_stop == old_count + 1 ? old_count : old_stop);
    // Where the wrap points differ, for a layout that breaks lines there.
    std::size_t low = position;
    std::size_t high = new_end;
    {
        std::vector<std::size_t> before;
        for (auto it = wrap_from; it != wrap_to; ++it) {
            const std::size_t w = *it;
            if (w < position) before.push_back(w);
            // Old wrap points are put into the new numbering so that the two lists can be
            // compared; those inside the removed stretch drop out, as the edit covers them anyway.
            if (w >= old_end) before.push_back(shifted(w, delta));
        }
        std::vector<std::size_t> differing;
        // Both lists must be ascending here. What comes out are the points found in just one of
        // them, which are the places where line breaks appeared or vanished.
        std::set_symmetric_difference(before.begin(), before.end(), pass.wrap_points.begin(), pass.wrap_points.end(),
                                      std::back_inserter(differing));
        if (!differing.empty()) {
            low = std::min(low, differing.front());
            // The range is half open, so the last differing point needs one more: with two
            // elements inserted at 50 and points 60 and 75 differing, [50, 52) grows to [50, 76).
            high = std::max(high, differing.back() + 1);
        }
    }
    const auto kept_after = static_cast<std::size_t>(wrap_to - wraps.begin());
    // The later points are shifted before the splice, while `kept_after` still gives their
    // position.
    for (std::size_t k = kept_after; k < wraps.size(); ++k)
        wraps[k] = static_cast<std::uint32_t>(shifted(wraps[k], delta));
    const std::size_t wrap_first = static_cast<std::size_t>(wrap_from - wraps.begin());
    splice(wraps, wrap_first, kept_after, pass.wrap_points);

    // Line segments: the pass's replace those from the resumed one up to
    // the one it met; later ones move.
    const std::size_t segments_end = pass.met ? candidate : lines_.size();
    count_notes_out(first_segment, segments_end);
    count_notes_in(pass.segments);
    // Taken before the move, which leaves the vector without a size to rely on.
    const std::size_t added = pass.segments.size();
    lines_.replace(first_segment, segments_end, std::move(pass.segments), delta);
    element_count_ = new_count;

    // The pages of the lines after the resumed one are assigned again; the
    // kept lines after the met one still carry their pages to each other.
    const std::size_t met_line = first_segment + added;
    if (!pass.met) {
        tail_open_ = false;
        chain_ = lines_.size();
    } else {
        // A chain start behind the replaced lines moves with them: lines [4, 7) replaced by 5 put
        // the met line at 9, and a chain start of 20 becomes 22. An earlier one gives way to the
        // met line, since the link from the new lines to it is not established.
        const std::size_t kept_chain = chain_ >= segments_end ? chain_ - segments_end + met_line : 0;
        chain_ = std::max(met_line, kept_chain);
    }
    // The resumed line start keeps its page if it had one; the line starts after it may now fall
    // elsewhere.
    known_ = std::min(known_, first_segment + 1);
    // `low` is at or before the edit, where both numberings agree; the end is shifted back for the
    // removed length. In the example of 50 and 76 with a delta of 2, the result is position 50, 24
    // removed and 26 inserted.
    return {low, shifted(high, -delta) - low, high - low};
}

std::size_t IncrementalPagination::line_of(std::size_t index) const { return lines_.line_of(index); }

void IncrementalPagination::assign_to(std::size_t line, std::size_t limit, std::optional<Clock::time_point> deadline) {
    const std::size_t count = lines_.size();
    known_ = std::max<std::size_t>(known_, 1);
    // The limit is capped at the line count before the addition, so that a very large one cannot
    // overflow the sum.
    const std::size_t end = std::min({line, count, known_ + std::min(limit, count)});
    // The clock is read once every so many lines (assigning one is quick).
    constexpr std::size_t kLinesPerLook = 256;
    const std::size_t first = known_;
    for (std::size_t i = known_; i < end; ++i) {
        // The first line is assigned whatever the clock says, so repeated slices always get
        // further.
        if (deadline && i > first && (i - first) % kLinesPerLook == 0 && Clock::now() >= *deadline) break;
        std::uint32_t page = lines_.page(i - 1);
        double y = lines_.y(i - 1);
        // The drop of the line before turns that line's place into this one's, page breaks
        // included, without reading any text.
        lines_.drop(i - 1).apply(page, y);
        // The exact comparison of doubles is meant: an equal start put through the same kept drops
        // gives the same results, so the remaining lines need no visit.
        if (i >= chain_ && lines_.page(i) == page && lines_.y(i) == y) {
            known_ = count;
            break;
        }
        lines_.set_place(i, page, y);
        known_ = i + 1;
    }
    // A page and y assigned anew no longer lead to the kept one after it:
    // the chain starts after the last line assigned.
    chain_ = known_ >= count ? 0 : std::max(chain_, known_);
}

bool IncrementalPagination::assign_slice(const ElementStore& elements) {
    if (!pages_pending()) return false;
    const Clock::time_point deadline = Clock::now() + slice_time_;
    // Freeing shares the slice's deadline, and blocks still left over mean that its time is used
    // up.
    if (lines_.release_retired(deadline)) return true;
    if (!tail_open_ && known_ >= lines_.size()) return true;
    // Pages come before more measuring, because lines measured from a tail without a valid page
    // would need assigning again.
    if (known_ < lines_.size()) {
        assign_to(lines_.size(), slice_lines_, deadline);
    } else {
        measure_tail(elements, std::nullopt, measure_lines_, deadline);
    }
    return true;
}

PaginationPass IncrementalPagination::lay_out_line(const ElementStore& elements, std::size_t line) const {
    // Accepting the first line start offered ends the run after one line. Its pages are right only
    // if this line's start has its page assigned; the x positions do not depend on that.
    const PaginationStop stop = [](const LineStart&) { return true; };
    return run_pagination(elements, lines_.start(line), stop, true);
}

PagePlace IncrementalPagination::place_at(const ElementStore& elements, std::size_t index) {
    measure_to(elements, index);
    const std::size_t line = line_of(index);
    assign_to(line + 1, lines_.size());
    const PaginationPass pass = lay_out_line(elements, line);
    if (pass.pages.empty()) return {};
    // The offset within the line is held between its first and last element: for a line starting
    // at 40 with 6 places, index 43 gives 3 and the document's end gives 5.
    const std::size_t at = std::min(index - std::min(index, pass.first), pass.pages.size() - 1);
    return {pass.pages[at], pass.positions[at]};
}

std::optional<PagePlace> IncrementalPagination::place_within(const ElementStore& elements, std::size_t index,
                                                             std::size_t slices) {
    measure_to(elements, index);
    const std::size_t line = line_of(index);
    // The budget covers page assignment alone, not the measuring above. What was assigned is kept,
    // so asking again later carries on from there.
    if (line >= known_) assign_to(line + 1, slices * slice_lines_);
    if (line >= known_) return std::nullopt;
    return place_at(elements, index);
}

double IncrementalPagination::x_at(const ElementStore& elements, std::size_t index) {
    measure_to(elements, index);
    // No pages are assigned first, which makes this cheaper than `place_at` after an edit far
    // above.
    const PaginationPass pass = lay_out_line(elements, line_of(index));
    if (pass.positions.empty()) return 0;
    return pass.positions[std::min(index - std::min(index, pass.first), pass.positions.size() - 1)].x;
}

std::pair<std::size_t, std::size_t> IncrementalPagination::page_range(const ElementStore& elements,
                                                                      std::size_t index) {
    const std::size_t count = elements.size();
    const std::size_t at = std::min(index, count);
    const std::uint32_t page = place_at(elements, at).page;
    std::size_t start = at;
    // Goes back line by line, since a page may start in the middle of a line. Stopping inside a
    // line means an element of another page was found; reaching the line's first element leads on
    // to the line before.
    for (std::size_t line = line_of(at);; --line) {
        const PaginationPass pass = lay_out_line(elements, line);
        while (start > pass.first && start - 1 - pass.first < pass.pages.size() &&
               pass.pages[start - 1 - pass.first] == page) {
            --start;
        }
        if (start > pass.first || line == 0) break;
    }
    std::size_t end = at;
    for (std::size_t line = line_of(at); end < count && line < lines_.size(); ++line) {
        // The open tail has no measured line after it, so more is measured before the loop takes
        // it, and the loop's bound grows with the records.
        if (tail_open_ && line + 1 >= lines_.size()) measure_tail(elements, std::nullopt, measure_lines_);
        assign_to(line + 1, lines_.size());
        const PaginationPass pass = lay_out_line(elements, line);
        const std::size_t line_end = pass.first + pass.pages.size();
        while (end < line_end && end < count && pass.pages[end - pass.first] <= page) ++end;
        if (end < line_end) break;
    }
    return {start, std::max(end, start)};
}

PageLayout IncrementalPagination::expand(const ElementStore& elements) {
    measure_tail(elements, elements.size(), 1);
    // Each line below is laid out from its saved start, so all pages must be assigned before the
    // first is read.
    assign_to(lines_.size(), lines_.size());
    std::vector<std::uint32_t> pages;
    std::vector<PagePosition> positions;
    for (std::size_t line = 0; line < lines_.size(); ++line) {
        PaginationPass pass = lay_out_line(elements, line);
        pages.insert(pages.end(), pass.pages.begin(), pass.pages.end());
        positions.insert(positions.end(), pass.positions.begin(), pass.positions.end());
    }
    PageLayout layout;
    layout.pages.assign(std::move(pages));
    layout.positions.assign(std::move(positions));
    layout.wrap_points = wrap_points_;
    layout.substituted = substituted_;
    layout.overfull = overfull();
    return layout;
}

void IncrementalPagination::count_note(const std::vector<std::string>& substituted, bool overfull, int sign,
                                       std::size_t lines) {
    for (const std::string& name : substituted) {
        std::size_t& count = substituted_counts_[name];
        count = sign > 0 ? count + lines : count - lines;
        // A name leaves the map with its last line, which is what takes it out of the gathered
        // set; with two lines noting a face, removing one leaves it in.
        if (count == 0) substituted_counts_.erase(name);
    }
    if (overfull) overfull_count_ = sign > 0 ? overfull_count_ + lines : overfull_count_ - lines;
}

void IncrementalPagination::count_notes_in(const std::vector<LineSegment>& segments) {
    for (const LineSegment& segment : segments) count_note(segment.substituted, segment.overfull, 1, 1);
    gather_substituted();
}

void IncrementalPagination::count_notes_out(std::size_t first, std::size_t end) {
    lines_.tally_notes(first, end, [&](const std::vector<std::string>& substituted, bool overfull, std::size_t lines) {
        // A whole group of lines with the same notes can be taken out in one call.
        count_note(substituted, overfull, -1, lines);
    });
    gather_substituted();
}

void IncrementalPagination::gather_substituted() {
    substituted_.clear();
    for (const auto& [name, count] : substituted_counts_) substituted_.insert(name);
}

}  // namespace vt
