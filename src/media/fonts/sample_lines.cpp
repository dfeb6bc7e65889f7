/*
 * Cuts a text into views of its lines without copying, stops at the line limit, and shortens each
 * line by characters, not bytes, so no UTF-8 sequence is split.
 */
#include "media/fonts/sample_lines.hpp"

#include "base/utf8.hpp"

namespace vt {

namespace {

std::string_view first_characters(std::string_view line, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t taken = 0; taken < count && end < line.size(); ++taken) end += utf8_sequence_at(line, end).valid;
    return line.substr(0, end);
}

}  // namespace

std::vector<std::string_view> sample_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size() && lines.size() < kMaxSampleLines) {
        std::size_t feed = text.find('\n', start);
        std::size_t next = feed == std::string_view::npos ? text.size() : feed + 1;
        std::size_t end = feed == std::string_view::npos ? text.size() : feed;
        // For a\r\nb the feed is at 2, so end drops to 1 and next stays 3.
        if (feed != std::string_view::npos && end > start && text[end - 1] == '\r') --end;
        lines.push_back(first_characters(text.substr(start, end - start), kMaxSampleLineCharacters));
        start = next;
    }
    return lines;
}

}  // namespace vt
