// The pagination of a document kept between edits, one compact record per
// line, in blocks (`LineRecords`).
// An edit measures text again from the last line start that nothing from
// the edit on can have changed, with the state saved there, until a later
// line start breaks as before (the same element, format and style); the
// later lines are kept, their element indexes shifted. The pages and y of
// the line starts are then assigned again from the lines' kept drops (no
// text measured), lazily: as far as a question needs, and the rest in
// slices between frames; the assignment stops early where a line start
// falls where it fell before. The pages and places of single elements are
// found by laying out their line again from its start. The substituted
// families and the overfull flag are gathered from the lines, so an edit
// that removes the only overfull word clears the flag.
//
// Text is measured lazily too: a rebuild measures the first lines only and
// keeps the line start where it stopped (the open tail); the rest is
// measured in slices between frames, or at once as far as a question about
// a later element needs. An edit measures at most a bounded number of lines
// past itself: where the lines have not met their old breaks by then, the
// line start reached becomes the open tail and the rest is measured again
// in slices. Until everything is measured, the wrap points, substituted
// families and overfull flag cover the measured lines only (`wrap_points`
// measures the rest first).
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/model/document.hpp"
#include "editor/layout/screen_layout.hpp"
#include "editor/pages/line_records.hpp"
#include "editor/pages/page_layout.hpp"
#include "editor/pages/pagination_run.hpp"

namespace vt {

// The page of an element and its place on that page.
struct PagePlace {
    std::uint32_t page = 1;
    PagePosition position;
    friend bool operator==(const PagePlace&, const PagePlace&) = default;
};

class IncrementalPagination {
  public:
    // How many line starts a slice of page assignment covers.
    static constexpr std::size_t kSliceLines = 50000;
    // How many lines a slice of text measurement covers, and how many lines
    // past an edit (or past an element asked about) are measured at once.
    static constexpr std::size_t kMeasureLines = 300;
    static constexpr std::size_t kLinesPastAsked = 200;
    // How long a slice runs at most (it covers one line at least): a key
    // waits for the slice under way.
    static constexpr std::chrono::microseconds kSliceTime{1000};

    // Paginates the whole document.
    void rebuild(const Document& document);
    // Paginates again what the edit (of the document last paginated, giving
    // `document`) can have changed. Returns the stretch the edit and the
    // changed wrap points cover together, as an edit of the same document:
    // what a layout that breaks lines at the wrap points must lay out again.
    EditedStretch update(const Document& document, const EditedStretch& edit);

    // Where a line was started because the word there did not fit,
    // ascending, over the whole document (measuring what is left first).
    const std::vector<std::uint32_t>& wrap_points(const ElementStore& elements);
    // Those of the lines measured so far.
    const std::vector<std::uint32_t>& measured_wrap_points() const { return wrap_points_; }
    // Families asked for but drawn with another face, and faces that lacked
    // a glyph ("{} (missing glyph)").
    const std::set<std::string>& substituted() const { return substituted_; }
    // A word wider than the text width was met.
    bool overfull() const { return overfull_count_ > 0; }
    std::size_t segment_count() const { return lines_.size(); }
    // The heap the line records take.
    std::size_t record_bytes() const { return lines_.bytes(); }
    // Whether lines are left to measure, and where they begin (the element
    // count plus one when none are).
    bool measuring_pending() const { return tail_open_; }
    std::size_t measured_end() const { return tail_open_ ? lines_.index(lines_.size() - 1) : element_count_ + 1; }
    // Measures the lines up to the one holding element `index` and a few
    // past it.
    void measure_to(const ElementStore& elements, std::size_t index);

    // The exact page and place of element `index` (the element count: the
    // document's end) of the document last paginated, assigning pages as far
    // as it needs.
    PagePlace place_at(const ElementStore& elements, std::size_t index);
    // The same when pages are assigned as far as the element's line within
    // at most `slices` slices, else none.
    std::optional<PagePlace> place_within(const ElementStore& elements, std::size_t index, std::size_t slices);
    // The element's x on its page, known whether or not its page is
    // (measuring the lines up to it).
    double x_at(const ElementStore& elements, std::size_t index);
    // The elements [first, end) on the page of element `index`.
    std::pair<std::size_t, std::size_t> page_range(const ElementStore& elements, std::size_t index);
    // The whole layout, element by element (every page assigned).
    PageLayout expand(const ElementStore& elements);

    // Frees line records an edit replaced, then assigns pages for one more
    // slice of lines, or when every measured line has its page, measures one
    // more slice of lines; false when nothing was left. A slice ends early
    // once it has run for its time.
    bool assign_slice(const ElementStore& elements);
    bool pages_pending() const { return tail_open_ || known_ < lines_.size() || lines_.release_pending(); }
    // Whether the page of element `index` is assigned.
    bool page_known(std::size_t index) const { return index < measured_end() && line_of(index) < known_; }
    // Lines per slice (tests make them small).
    void set_slice_lines(std::size_t lines) { slice_lines_ = lines == 0 ? 1 : lines; }
    void set_measure_lines(std::size_t lines) { measure_lines_ = lines == 0 ? 1 : lines; }
    void set_block_lines(std::size_t lines) { lines_.set_block_lines(lines); }
    void set_slice_time(std::chrono::microseconds time) { slice_time_ = time; }

  private:
    using Clock = std::chrono::steady_clock;

    std::size_t line_of(std::size_t index) const;
    // Assigns pages up to line `line` (excluded), at most `limit` lines, and
    // when given a deadline, no more once it has passed.
    void assign_to(std::size_t line, std::size_t limit, std::optional<Clock::time_point> deadline = std::nullopt);
    // The pages and places of the elements of line `line` from its start.
    PaginationPass lay_out_line(const ElementStore& elements, std::size_t line) const;
    // Measures from the open tail on until at least `lines` lines past the
    // one holding element `index` (none: no element) are measured, or when
    // given a deadline, until it has passed.
    void measure_tail(const ElementStore& elements, std::optional<std::size_t> index, std::size_t lines,
                      std::optional<Clock::time_point> deadline = std::nullopt);

    // Counts the notes of the new segments in, or of the kept lines
    // [first, end) out.
    void count_notes_in(const std::vector<LineSegment>& segments);
    void count_notes_out(std::size_t first, std::size_t end);
    void count_note(const std::vector<std::string>& substituted, bool overfull, int sign, std::size_t lines);
    void gather_substituted();

    // The measured lines; with an open tail the last one holds only the
    // start of the first line not measured yet.
    LineRecords lines_;
    bool tail_open_ = false;
    std::size_t element_count_ = 0;
    std::vector<std::uint32_t> wrap_points_;
    std::set<std::string> substituted_;
    // How many segments note each substituted face, and an overfull word.
    std::map<std::string, std::size_t> substituted_counts_;
    std::size_t overfull_count_ = 0;
    // The line starts [0, known_) have their page and y assigned. After
    // `chain_`, each kept page and y is what the line before carries its
    // own kept one to: once a newly assigned one at or after `chain_`
    // equals the kept one, every later one is right.
    std::size_t known_ = 0;
    std::size_t chain_ = 0;
    std::size_t slice_lines_ = kSliceLines;
    std::size_t measure_lines_ = kMeasureLines;
    std::chrono::microseconds slice_time_ = kSliceTime;
};

}  // namespace vt
