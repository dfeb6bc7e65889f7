/*
 * Scans the quote marks, list markers and indentation before a line's text, byte by byte and
 * without looking at the lines around it. marks_text rewrites such a prefix and uses
 * list_marker_length to find markers in it; the other two only measure or test a line, and
 * continuation_marks returns a view into the line it was given.
 */
#include "export/markdown/line_marks.hpp"

namespace vt {

namespace {

constexpr bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t list_marker_length(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t end = 0;
    if (text[0] == '-' || text[0] == '+' || text[0] == '*') {
        end = 1;
    } else {
        while (end < text.size() && end < 10 && is_digit(text[end])) ++end;
        // The digit scan goes to 10 so that a number too long is told from one of 9 digits, and
        // refused.
        if (end == 0 || end > 9 || end >= text.size() || (text[end] != '.' && text[end] != ')')) return 0;
        ++end;
    }
    // What follows decides: "-" alone gives 1, "-5" gives 0.
    return end == text.size() || is_space_or_tab(text[end]) ? end : 0;
}

std::string marks_text(std::string_view marks, bool list_markers) {
    std::string text;
    text.reserve(marks.size() + 2);
    std::size_t at = 0;
    while (at < marks.size()) {
        const char c = marks[at];
        if (is_space_or_tab(c)) {
            text += c;
            ++at;
            continue;
        }
        std::size_t mark = c == '>' ? 1 : 0;
        if (mark == 0 && list_markers) mark = list_marker_length(marks.substr(at));
        // At the first thing that is no mark the rest is copied unchanged.
        if (mark == 0) {
            text += marks.substr(at);
            break;
        }
        text += marks.substr(at, mark);
        text += '\t';
        // One white space character is replaced by the tab and further ones are kept: with list
        // markers, "> - " becomes ">", tab, "-", tab.
        at += mark;
        // The white space character after the mark is the tab; a quote
        // mark takes only a space.
        if (at < marks.size() && (marks[at] == ' ' || (c != '>' && marks[at] == '\t'))) ++at;
    }
    return text;
}

std::string_view continuation_marks(std::string_view line, std::size_t quotes) {
    std::size_t at = 0;
    while (at < line.size()) {
        if (is_space_or_tab(line[at])) {
            ++at;
        } else if (line[at] == '>' && quotes > 0) {
            // Each quote mark uses up one of the paragraph's; a further one is text. With `quotes`
            // 1, "> > a" gives "> ".
            --quotes;
            ++at;
        } else {
            break;
        }
    }
    return line.substr(0, at);
}

bool is_quote_marks_only(std::string_view line) {
    bool mark = false;
    for (const char c : line) {
        if (c == '>') {
            mark = true;
        } else if (!is_space_or_tab(c)) {
            return false;
        }
    }
    // False for an empty or blank line, which has no quote mark.
    return mark;
}

}  // namespace vt
