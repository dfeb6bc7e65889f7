/*
 * Finds where runs of backticks end and which later run closes a code span. The constructor lists
 * the longer runs in sorted order, and closing_run searches that list or, for a lone backtick, the
 * text itself. Only a view of the text is kept, so the text must outlive the object.
 */
#include "export/markdown/backtick_runs.hpp"

#include <algorithm>

namespace vt {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

}  // namespace

BacktickRuns::BacktickRuns(std::string_view text) : text_(text) {
    for (std::size_t at = text.find('`'); at != kNone;) {
        const std::size_t end = run_end(at);
        if (end - at > 1) runs_.push_back({end - at, at});
        at = text.find('`', end);
    }
    std::sort(runs_.begin(), runs_.end(),
              [](const Run& a, const Run& b) { return a.length != b.length ? a.length < b.length : a.start < b.start; });
}

std::size_t BacktickRuns::run_end(std::size_t at) const {
    std::size_t end = at;
    while (end < text_.size() && text_[end] == '`') ++end;
    return end;
}

std::size_t BacktickRuns::closing_run(std::size_t count, std::size_t from) {
    if (count > 1) {
        // With runs of two at 3 and 9, asking for two from 5 lands on the one at 9. Past the last
        // of that length the search lands on a longer run or the end, hence the length check.
        const auto found = std::lower_bound(runs_.begin(), runs_.end(), Run{count, from}, [](const Run& a, const Run& b) {
            return a.length != b.length ? a.length < b.length : a.start < b.start;
        });
        return found != runs_.end() && found->length == count ? found->start : kNone;
    }
    // The remembered answer holds for every position up to it.
    if (single_from_ != kNone && single_from_ <= from && (single_found_ == kNone || from <= single_found_)) {
        return single_found_;
    }
    std::size_t at = text_.find('`', from);
    while (at != kNone) {
        const std::size_t end = run_end(at);
        if (end - at == 1) break;
        // Longer runs are skipped whole, so none of their backticks passes for a lone one.
        at = text_.find('`', end);
    }
    single_from_ = from;
    single_found_ = at;
    return at;
}

}  // namespace vt
