/*
 * Picks the page count and a page's size out of pdfinfo's text. Both parsers hand for_each_line a
 * callback that returns false to pass over a line that does not fit and true to stop at the first
 * that does. Their result stays empty when no line fits, so the caller can tell missing output
 * from a value.
 */
#include "export/print_preview/pdfinfo_output.hpp"

#include <charconv>
#include <cmath>
#include <vector>

#include "base/decimal.hpp"
#include "base/utf8.hpp"

namespace vt {

namespace {

// Calls take(line) for each line until it gives true.
template <typename Take>
bool for_each_line(std::string_view text, Take&& take) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Only a carriage return before a line feed is dropped; a last line without a line feed
        // keeps its own.
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (take(line)) return true;
        // The last line has to stop the loop here: npos + 1 wraps to 0, so nothing would be
        // removed and the same line would come round forever.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return false;
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The first three tokens of the text split at white space.
std::vector<std::string_view> first_tokens(std::string_view text, std::size_t count) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (tokens.size() < count) {
        while (at < text.size() && is_ascii_space(text[at])) ++at;
        // The text ran out, so the caller gets fewer tokens than it asked for and must check the
        // size.
        if (at == text.size()) break;
        const std::size_t start = at;
        while (at < text.size() && !is_ascii_space(text[at])) ++at;
        tokens.push_back(text.substr(start, at - start));
    }
    return tokens;
}

// A positive finite number in decimal (an optional "+", digits with an
// optional point and exponent).
std::optional<double> parse_positive(std::string_view token) {
    if (token.starts_with('+')) token.remove_prefix(1);
    // from_chars takes no leading "+", so one was stripped above; "++5" and "+-5" are refused
    // here.
    if (token.empty() || token.front() == '+' || token.front() == '-') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan" as numbers, which a page side cannot be.
    if (!std::isfinite(value) || !(value > 0)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint32_t> parse_page_count(std::string_view text) {
    std::optional<std::uint32_t> count;
    for_each_line(text, [&](std::string_view line) {
        if (!line.starts_with("Pages:")) return false;
        // A "Pages:" line without a valid number leaves count empty, and the search goes on.
        count = parse_unsigned_decimal<std::uint32_t>(trim_white_space(line.substr(6)));
        return count.has_value();
    });
    return count;
}

std::optional<PageSize> parse_page_size(std::string_view text) {
    std::optional<PageSize> size;
    for_each_line(text, [&](std::string_view line) {
        const std::size_t at = line.find("size:");
        if (at == std::string_view::npos) return false;
        // "Page size: 612 x 792 pts" gives "612", "x" and "792", while "File size: 9000 bytes"
        // gives two tokens and is passed over.
        const std::vector<std::string_view> tokens = first_tokens(line.substr(at + 5), 3);
        if (tokens.size() < 3 || tokens[1] != "x") return false;
        const auto width = parse_positive(tokens[0]);
        const auto height = parse_positive(tokens[2]);
        if (!width || !height) return false;
        size = PageSize{*width, *height};
        return true;
    });
    return size;
}

}  // namespace vt
