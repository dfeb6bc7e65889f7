/*
 * Splits the text lists of the clipboard and drop protocols by moving string views forward over
 * the caller's text, copying only what is returned as a string. find_supported_mime_word runs
 * next_ascii_word over both of its texts and restarts the offered one for each wanted word, so the
 * wanted order decides the match.
 */
#include "terminal/objects/mime_lists.hpp"

#include <algorithm>

#include "base/ascii.hpp"

namespace vt {

std::vector<std::string> parse_uri_list(std::string_view text, std::size_t max_entries) {
    std::vector<std::string> entries;
    while (entries.size() < max_entries) {
        const auto feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty() && line.front() != '#') entries.emplace_back(line);
        // Tested after the line is stored, so text behind the last line feed still counts as an
        // entry.
        if (feed == std::string_view::npos) break;
        text.remove_prefix(feed + 1);
    }
    return entries;
}

std::optional<std::string> first_supported_mime(std::span<const std::string> offered,
                                                std::span<const std::string_view> supported) {
    for (const std::string& type : offered) {
        if (std::ranges::find(supported, std::string_view(type)) != supported.end()) return type;
    }
    return std::nullopt;
}

std::optional<std::string_view> next_ascii_word(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && is_ascii_white_space(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !is_ascii_white_space(rest[end])) ++end;
    const std::string_view word = rest.substr(start, end - start);
    // Moves past the word but not the space behind it: " a b" yields "a" and leaves " b". The word
    // still points into the caller's text.
    rest.remove_prefix(end);
    if (word.empty()) return std::nullopt;
    return word;
}

std::optional<OfferedMime> find_supported_mime_word(std::string_view wanted, std::string_view offered) {
    while (const auto type = next_ascii_word(wanted)) {
        std::string_view rest = offered;
        for (std::size_t position = 0; const auto word = next_ascii_word(rest); ++position) {
            if (*word == *type) return OfferedMime{std::string(*type), position};
        }
    }
    return std::nullopt;
}

}  // namespace vt
