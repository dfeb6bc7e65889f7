/*
 * Records the offset where each line starts, then works out a line's content and whether it has an
 * end from those offsets when asked. The text is viewed, not copied, so it must outlive the object
 * and the lines it returns.
 */
#include "export/markdown/source_lines.hpp"

#include <cstring>

namespace vt {

SourceLines::SourceLines(std::string_view text) : text_(text) {
    // The next line feed is looked for again only once the lines have
    // passed it: text whose lines end in carriage returns alone is read in
    // one pass, not once a line.
    std::size_t feed = 0;
    bool feed_found = false;
    std::size_t at = 0;
    while (at < text.size()) {
        starts_.push_back(static_cast<std::uint32_t>(at));
        if (!feed_found || feed < at) {
            const void* found = std::memchr(text.data() + at, '\n', text.size() - at);
            feed = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
            feed_found = true;
        }
        // Stops at the feed, so a return found here comes before it: in "a\r\nb" the return is at
        // 1, the feed at 2 is stepped over with it, and the next line starts at 3.
        const void* ret = std::memchr(text.data() + at, '\r', feed - at);
        if (ret) {
            at = static_cast<std::size_t>(static_cast<const char*>(ret) - text.data()) + 1;
            if (at < text.size() && text[at] == '\n') ++at;
        } else {
            // With no feed left, this lands one past the text's size and ends the loop.
            at = feed + 1;
        }
    }
}

std::size_t SourceLines::start(std::size_t number) const {
    return number >= 1 && number <= starts_.size() ? starts_[number - 1] : text_.size();
}

std::string_view SourceLines::line(std::size_t number) const {
    if (number < 1 || number > starts_.size()) return {};
    const std::size_t from = starts_[number - 1];
    std::size_t to = number < starts_.size() ? starts_[number] : text_.size();
    // The feed is dropped first, since it ends a pair; comparing with `from` keeps an empty first
    // line from reading before the text.
    if (to > from && text_[to - 1] == '\n') --to;
    if (to > from && text_[to - 1] == '\r') --to;
    return text_.substr(from, to - from);
}

bool SourceLines::has_end(std::size_t number) const {
    if (number < 1 || number > starts_.size()) return false;
    if (number < starts_.size()) return true;
    return !text_.empty() && (text_.back() == '\n' || text_.back() == '\r');
}

bool is_blank(std::string_view line) {
    for (const char c : line) {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

}  // namespace vt
