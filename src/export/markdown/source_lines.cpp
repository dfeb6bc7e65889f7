#include "export/markdown/source_lines.hpp"

#include <cstring>

namespace vt {

SourceLines::SourceLines(std::string_view text) : text_(text) {
    std::size_t at = 0;
    while (at < text.size()) {
        starts_.push_back(static_cast<std::uint32_t>(at));
        // The next line end: memchr finds the line feeds, a carriage return
        // alone is rare.
        const void* feed = std::memchr(text.data() + at, '\n', text.size() - at);
        const std::size_t limit = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) : text.size();
        const void* ret = std::memchr(text.data() + at, '\r', limit - at);
        if (ret) {
            at = static_cast<std::size_t>(static_cast<const char*>(ret) - text.data()) + 1;
            if (at < text.size() && text[at] == '\n') ++at;
        } else {
            at = limit + (feed ? 1 : 0);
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
