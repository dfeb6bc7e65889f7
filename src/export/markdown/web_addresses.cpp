#include "export/markdown/web_addresses.hpp"

#include <algorithm>
#include <array>

#include "base/utf8.hpp"
#include "export/markdown/emphasis_flanking.hpp"

namespace vt {

namespace {

constexpr char32_t lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }
constexpr bool is_alnum(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool starts_with_folded(std::u32string_view text, std::u32string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != prefix[i]) return false;
    }
    return true;
}

constexpr std::array<std::u32string_view, 3> kSchemes = {U"http://", U"https://", U"ftp://"};

// The length of the prefix ("http://", "www.") at the start, or 0.
std::size_t prefix_length(std::u32string_view text) {
    for (const std::u32string_view scheme : kSchemes) {
        if (starts_with_folded(text, scheme)) return scheme.size();
    }
    return text.starts_with(U"www.") ? 4 : 0;
}

}  // namespace

// "www." may have lost its dot.
bool address_has_scheme(std::u32string_view address) { return !address.starts_with(U"www"); }

bool address_may_follow(char32_t previous, std::u32string_view address) {
    if (!address.starts_with(U"www.")) return !((previous >= U'a' && previous <= U'z') || (previous >= U'A' && previous <= U'Z'));
    // After vertical tabs and form feeds too: a table's reader trims them
    // from the start of a cell, where the address then starts.
    return previous == 0 || previous == U' ' || previous == U'\t' || previous == U'\v' || previous == U'\f' ||
           previous == U'*' || previous == U'_' || previous == U'~' || previous == U'(';
}

// A character a reader takes for one of a domain: any character but white
// space and punctuation, ASCII control characters written as they are
// among them. U+0000 is none (readers hold no such character), nor a
// carriage return (written as a reference).
bool is_host_char(char32_t c) {
    return c != 0 && !is_flanking_space(c) && !is_flanking_punctuation(c);
}

std::size_t web_address_start(std::u32string_view text) {
    const std::size_t prefix = prefix_length(text);
    if (prefix == 0) return 0;
    // After "www." anything will do, as its word ends or a "<": the address
    // may end before it.
    if (!address_has_scheme(text)) return std::min(prefix + 1, text.size());
    return prefix < text.size() && is_host_char(text[prefix]) ? prefix + 1 : 0;
}

std::size_t web_address_length(std::u32string_view text) {
    if (web_address_start(text) == 0) return 0;
    const std::size_t prefix = prefix_length(text);
    // The domain: letters, digits, "-" and "_" in parts between dots.
    std::size_t end = prefix;
    while (end < text.size() && (is_alnum(text[end]) || text[end] == U'-' || text[end] == U'_' || text[end] == U'.')) {
        ++end;
    }
    while (end < text.size() && text[end] != U' ' && text[end] != U'\t' && text[end] != U'<') ++end;
    // What readers leave out at the end.
    // "www." may lose its dot; a scheme keeps the character after it.
    const bool www = !address_has_scheme(text);
    const std::size_t least = www ? 3 : prefix;
    std::size_t opened = 0;
    std::size_t closed = 0;
    for (std::size_t i = prefix; i < end; ++i) {
        opened += text[i] == U'(' ? 1u : 0u;
        closed += text[i] == U')' ? 1u : 0u;
    }
    while (end > least) {
        const char32_t last = text[end - 1];
        if (last == U'?' || last == U'!' || last == U'.' || last == U',' || last == U':' || last == U'*' ||
            last == U'_' || last == U'~' || last == U'\'' || last == U'"') {
            --end;
            continue;
        }
        if (last == U')' && closed > opened) {
            --closed;
            --end;
            continue;
        }
        if (last == U';') {
            std::size_t name = end - 1;
            while (name > prefix && is_alnum(text[name - 1])) --name;
            if (name < end - 1 && name > prefix && text[name - 1] == U'&') {
                end = name - 1;
                continue;
            }
        }
        break;
    }
    return end > prefix || www ? end : 0;
}

}  // namespace vt
