#include "export/markdown/piece_end.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vt {

namespace {

constexpr std::size_t kHeavyByte = 16;
// An "@" costs the autolink extension a pass over the rest of its text,
// which a piece dense with them pays for with the square of its size.
constexpr std::size_t kAtSign = 128;
// How far past its budget a piece looks for a line end, then for a space.
constexpr std::size_t kLineEndReach = std::size_t{64} << 10;
// How far back from a cut with no white space near a tag or character
// reference is looked for.
constexpr std::size_t kTokenReach = 64;

constexpr std::array<std::uint8_t, 256> kWeights = [] {
    std::array<std::uint8_t, 256> weights{};
    for (unsigned b = 0; b < 256; ++b) {
        const bool punctuation = (b >= 33 && b <= 47) || (b >= 58 && b <= 64) || (b >= 91 && b <= 96) ||
                                 (b >= 123 && b <= 126);
        weights[b] = b == '@' ? kAtSign : punctuation || b == '\n' || b == '\r' ? kHeavyByte : 1;
    }
    return weights;
}();

constexpr bool is_line_end(char c) { return c == '\n' || c == '\r'; }
constexpr bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t piece_weight_of(std::string_view text) {
    std::size_t weight = 0;
    for (const char c : text) weight += kWeights[static_cast<unsigned char>(c)];
    return weight;
}

std::size_t piece_end(std::string_view text, std::size_t at, std::size_t budget) {
    std::size_t weight = 0;
    std::size_t end = at;
    while (end < text.size() && weight < budget) weight += kWeights[static_cast<unsigned char>(text[end++])];
    if (end >= text.size()) return text.size();
    const std::size_t reach = std::min(text.size(), end + kLineEndReach);
    for (std::size_t k = end; k < reach; ++k) {
        if (is_line_end(text[k])) {
            // A CR LF pair stays whole.
            return k + 1 < text.size() && text[k] == '\r' && text[k + 1] == '\n' ? k + 2 : k + 1;
        }
    }
    if (reach == text.size()) return text.size();
    for (std::size_t k = reach; k > end; --k) {
        if (text[k - 1] == ' ') return k;
    }
    // Anywhere, but not inside a tag, a character reference or an escape
    // that stands near: before a "<" or "&" shortly before, or not right
    // after an escaping backslash.
    for (std::size_t k = end; k > at + 1 && end - k < kTokenReach; --k) {
        if (text[k - 1] == '>' || text[k - 1] == ';') break;
        if (text[k - 1] == '<' || text[k - 1] == '&') return k - 1;
    }
    while (end < text.size() && is_continuation_byte(text[end])) ++end;
    std::size_t backslashes = 0;
    while (backslashes < end - at && text[end - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 1 && end - 1 > at) --end;
    return end;
}

}  // namespace vt
