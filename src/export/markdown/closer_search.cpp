#include "export/markdown/closer_search.hpp"

namespace vt {

bool CloserSearch::escaped_at(std::size_t at) const {
    std::size_t backslashes = 0;
    while (backslashes < at && text_[at - backslashes - 1] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

std::size_t CloserSearch::find(std::size_t from) {
    constexpr std::size_t kNpos = std::string_view::npos;
    // The remembered answer covers [asked_from_, found_] (or everything from
    // asked_from_ on when there is none).
    if (asked_from_ != kNpos && asked_from_ <= from && (found_ == kNpos || from <= found_)) return found_;
    std::size_t at = text_.find(closer_, from);
    if (escaped_ == EscapedClosers::Skip) {
        while (at != kNpos && escaped_at(at)) at = text_.find(closer_, at + 1);
    }
    asked_from_ = from;
    found_ = at;
    return at;
}

}  // namespace vt
