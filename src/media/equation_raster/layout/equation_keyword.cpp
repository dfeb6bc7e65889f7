/*
 * Looks up a word in a fixed table of names and returns the character it is drawn as. The text is
 * folded to lower case for the comparison, while the original spelling is kept to choose between a
 * Greek capital and the small letter.
 */
#include "media/equation_raster/layout/equation_keyword.hpp"

#include <unicode/uchar.h>

#include <array>
#include <string>

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vt {

namespace {

struct Keyword {
    std::string_view word;  // lower case
    char32_t capital;       // for Greek names written with an upper-case letter; 0 otherwise
    char32_t character;
};

// The words are unique, so their order does not affect the result. Variant names may share
// characters: varsigma has its own small letter but the same capital as sigma. The array size must
// grow with the list, or an added entry does not compile.
constexpr std::array<Keyword, 54> kKeywords = {{
    {"alpha", U'\u0391', U'\u03B1'},
    {"beta", U'\u0392', U'\u03B2'},
    {"gamma", U'\u0393', U'\u03B3'},
    {"delta", U'\u0394', U'\u03B4'},
    {"epsilon", U'\u0395', U'\u03B5'},
    {"varepsilon", U'\u0395', U'\u03B5'},
    {"zeta", U'\u0396', U'\u03B6'},
    {"eta", U'\u0397', U'\u03B7'},
    {"theta", U'\u0398', U'\u03B8'},
    {"vartheta", U'\u0398', U'\u03B8'},
    {"iota", U'\u0399', U'\u03B9'},
    {"kappa", U'\u039A', U'\u03BA'},
    {"lambda", U'\u039B', U'\u03BB'},
    {"mu", U'\u039C', U'\u03BC'},
    {"nu", U'\u039D', U'\u03BD'},
    {"xi", U'\u039E', U'\u03BE'},
    {"omicron", U'\u039F', U'\u03BF'},
    {"pi", U'\u03A0', U'\u03C0'},
    {"varpi", U'\u03A0', U'\u03C0'},
    {"rho", U'\u03A1', U'\u03C1'},
    {"varrho", U'\u03A1', U'\u03C1'},
    {"sigma", U'\u03A3', U'\u03C3'},
    {"varsigma", U'\u03A3', U'\u03C2'},
    {"tau", U'\u03A4', U'\u03C4'},
    {"upsilon", U'\u03A5', U'\u03C5'},
    {"phi", U'\u03A6', U'\u03C6'},
    {"varphi", U'\u03A6', U'\u03C6'},
    {"chi", U'\u03A7', U'\u03C7'},
    {"psi", U'\u03A8', U'\u03C8'},
    {"omega", U'\u03A9', U'\u03C9'},
    {"pm", 0, U'\u00B1'},
    {"plusminus", 0, U'\u00B1'},
    {"times", 0, U'\u00D7'},
    {"div", 0, U'\u00F7'},
    {"cdot", 0, U'\u00B7'},
    {"le", 0, U'\u2264'},
    {"leq", 0, U'\u2264'},
    {"ge", 0, U'\u2265'},
    {"geq", 0, U'\u2265'},
    {"neq", 0, U'\u2260'},
    {"approx", 0, U'\u2248'},
    {"in", 0, U'\u2208'},
    {"inf", 0, U'\u221E'},
    {"infinity", 0, U'\u221E'},
    {"partial", 0, U'\u2202'},
    {"sum", 0, U'\u2211'},
    {"prod", 0, U'\u220F'},
    {"int", 0, U'\u222B'},
    {"union", 0, U'\u222A'},
    {"intersect", 0, U'\u2229'},
    {"dotslow", 0, U'\u2026'},
    {"dotsaxis", 0, U'\u22EF'},
    {"dotsvert", 0, U'\u22EE'},
    {"dotsdiag", 0, U'\u22F1'},
}};

// An ASCII capital or any character with the Unicode Uppercase property.
bool has_upper_case(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = decode_utf8_at(text, at);
        if (!decoded) {
            // A byte that does not decode is skipped alone, so the scan always advances and
            // resumes at the next byte.
            ++at;
            continue;
        }
        if (u_hasBinaryProperty(static_cast<UChar32>(decoded->scalar), UCHAR_UPPERCASE)) return true;
        at += decoded->length;
    }
    return false;
}

}  // namespace

std::optional<char32_t> equation_keyword_char(std::string_view text) {
    // The bounds are those of the table: "le" has 2 bytes and "varepsilon" 10. A longer entry
    // would never match unless the upper bound is raised too.
    if (text.size() < 2 || text.size() > 10) return std::nullopt;
    const std::string folded = ascii_lowercase(text);
    for (const Keyword& k : kKeywords) {
        if (k.word != folded) continue;
        // One upper-case letter anywhere is enough: "Alpha", "ALPHA" and "alPha" all give U+0391.
        // Entries with capital 0 ignore case, so "SUM" and "sum" both give U+2211.
        if (k.capital != 0 && has_upper_case(text)) return k.capital;
        return k.character;
    }
    return std::nullopt;
}

}  // namespace vt
