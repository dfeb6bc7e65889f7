// The runs of backticks in one block of Markdown, for code spans.
//
// A code span opens at a run of backticks and closes at the first later
// place where as many backticks stand in a row. The inline reader tries an
// opener at every backtick of a run that found no closer (the run less its
// first backtick, and so on), so a naive search costs a scan per backtick.
// Here the runs of two or more backticks are listed once per block with,
// for each, the longest run from it to the end and the next longer run:
// whether a closer exists is one look-up, and finding it walks only over
// ever longer runs, fewer steps than the opener has backticks. A single
// backtick is closed by the next run of any length, found by a search: the
// many single backticks of ordinary text are never listed.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vt {

class BacktickRuns {
  public:
    explicit BacktickRuns(std::string_view text);

    // The end of the run of backticks holding the position (which must hold
    // a backtick). Positions must be asked in increasing order.
    std::size_t run_end(std::size_t at);

    // For an opener of `count` backticks ending at the end of the run last
    // given by run_end: the start of the first later place where `count`
    // backticks stand in a row, or npos.
    std::size_t closing_run(std::size_t count) const;

  private:
    struct Run {
        std::size_t start;
        std::size_t length;
        std::size_t longest_from_here;  // the longest run from this one to the end
        std::size_t next_longer;        // index of the next run longer than this one, or npos
    };
    std::string_view text_;
    std::vector<Run> runs_;  // the runs of two or more
    // The end of the run last given by run_end, and the first listed run
    // that starts after it.
    std::size_t current_end_ = 0;
    std::size_t next_long_ = 0;
};

}  // namespace vt
