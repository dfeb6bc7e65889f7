// The runs of backticks in one block of Markdown, for code spans.
//
// A code span opens at a run of backticks and closes at the next run of
// exactly as many; a run that finds none is text, all of it. The inline
// reader asks at each run in turn. Here the runs of two or more backticks
// are listed once per block, sorted by length and then place: the closer of
// a run is one binary search. A single backtick is closed by the next lone
// backtick, found by a search whose last answer is remembered (the reader
// asks only forward), so the many single backticks of ordinary text are
// never listed and no byte is searched twice.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vt {

class BacktickRuns {
  public:
    explicit BacktickRuns(std::string_view text);

    // The end of the run of backticks starting at the position (which must
    // hold a backtick). Positions must be asked in increasing order.
    std::size_t run_end(std::size_t at) const;

    // The start of the first run after `from` of exactly `count` backticks,
    // or npos. `from` must not decrease between calls with a count of 1.
    std::size_t closing_run(std::size_t count, std::size_t from);

  private:
    struct Run {
        std::size_t length;
        std::size_t start;
    };
    std::string_view text_;
    std::vector<Run> runs_;  // the runs of two or more, by length and then start
    // The last lone backtick found at or after `single_from_` (npos: none).
    std::size_t single_from_ = std::string_view::npos;
    std::size_t single_found_ = std::string_view::npos;
};

}  // namespace vt
