#include "export/markdown/backtick_runs.hpp"

#include <algorithm>

namespace vt {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The start of the next run of backticks from `at`, and its end in `end`.
std::size_t next_run(std::string_view text, std::size_t at, std::size_t& end) {
    at = text.find('`', at);
    end = at;
    if (at == kNone) return kNone;
    while (end < text.size() && text[end] == '`') ++end;
    return at;
}

}  // namespace

BacktickRuns::BacktickRuns(std::string_view text) : text_(text) {
    std::size_t end = 0;
    for (std::size_t at = next_run(text, 0, end); at != kNone; at = next_run(text, end, end)) {
        if (end - at > 1) runs_.push_back({at, end - at, 0, kNone});
    }
    // From the back: the longest run to the end, and the next longer run
    // through a stack of runs that are longer than everything before them.
    std::vector<std::size_t> longer;
    std::size_t longest = 0;
    for (std::size_t i = runs_.size(); i-- > 0;) {
        Run& run = runs_[i];
        longest = std::max(longest, run.length);
        run.longest_from_here = longest;
        while (!longer.empty() && runs_[longer.back()].length <= run.length) longer.pop_back();
        run.next_longer = longer.empty() ? kNone : longer.back();
        longer.push_back(i);
    }
}

std::size_t BacktickRuns::run_end(std::size_t at) {
    if (at < current_end_) return current_end_;
    std::size_t end = at;
    while (end < text_.size() && text_[end] == '`') ++end;
    current_end_ = end;
    while (next_long_ < runs_.size() && runs_[next_long_].start < end) ++next_long_;
    return end;
}

std::size_t BacktickRuns::closing_run(std::size_t count) const {
    // Any run closes a single backtick: the next one.
    if (count <= 1) return text_.find('`', current_end_);
    const std::size_t i = next_long_;
    if (i >= runs_.size() || runs_[i].longest_from_here < count) return kNone;
    // The first run of at least `count` is reached through runs each longer
    // than the one before.
    std::size_t j = i;
    while (runs_[j].length < count) j = runs_[j].next_longer;
    return runs_[j].start;
}

}  // namespace vt
