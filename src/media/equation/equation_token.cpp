/*
 * Splits equation source into words, structural marks and single symbols. tokenize_equation
 * repairs invalid UTF-8 if it must, then one left-to-right scan reads a scalar, classifies it and
 * moves past it until the text ends or the token limit is reached. The two classifiers decide
 * where words start and stop and what is skipped. For instance, x^12 gives the word x, a
 * superscript mark and the word 12.
 */
#include "media/equation/equation_token.hpp"

#include <unicode/uchar.h>

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vt {

bool is_equation_alphanumeric(char32_t c) {
    if (c < 0x80) {
        return is_ascii_alphanumeric(c);
    }
    const auto scalar = static_cast<UChar32>(c);
    // ICU is asked only about characters beyond ASCII. A superscript two (U+00B2) is not
    // alphabetic but is an "other number", so a letter followed by it forms one word.
    if (u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC)) {
        return true;
    }
    const auto type = u_charType(scalar);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_equation_whitespace(char32_t c) { return is_white_space(c); }

namespace {

// Tokenizes valid UTF-8.
void tokenize_valid(std::string_view source, std::size_t limit, std::vector<EquationToken>& tokens) {
    std::size_t at = 0;
    // Decodes the scalar at `offset`; the text is valid UTF-8.
    auto scalar_at = [&](std::size_t offset) {
        auto decoded = decode_utf8_at(source, offset);
        // The fallback length of 1 keeps the scan moving even if decoding gave nothing.
        return decoded ? *decoded : DecodedScalar{U'\uFFFD', 1};
    };
    // The limit is tested before each token, so a limit of 0 gives an empty list. Whitespace adds
    // no token and does not count towards it.
    while (at < source.size() && tokens.size() < limit) {
        const DecodedScalar here = scalar_at(at);
        const char32_t c = here.scalar;
        if (is_equation_whitespace(c)) {
            at += here.length;
            continue;
        }
        // Each continue below goes on with the outer while loop; only the default case reaches the
        // word and symbol code.
        switch (c) {
            case U'^':
                tokens.push_back(EquationToken::of(EquationTokenKind::Superscript));
                at += 1;
                continue;
            case U'_':
                tokens.push_back(EquationToken::of(EquationTokenKind::Subscript));
                at += 1;
                continue;
            case U'`':
                tokens.push_back(EquationToken::of(EquationTokenKind::ThinSpace));
                at += 1;
                continue;
            case U'{':
                tokens.push_back(EquationToken::of(EquationTokenKind::OpenBrace));
                at += 1;
                continue;
            case U'}':
                tokens.push_back(EquationToken::of(EquationTokenKind::CloseBrace));
                at += 1;
                continue;
            case U'~':
                tokens.push_back(EquationToken::of(EquationTokenKind::Space));
                at += 1;
                continue;
            case U'#':
                tokens.push_back(EquationToken::of(EquationTokenKind::RowSeparator));
                at += 1;
                continue;
            case U'&':
                tokens.push_back(EquationToken::of(EquationTokenKind::ColumnSeparator));
                at += 1;
                continue;
            default: break;
        }
        if (is_equation_alphanumeric(c)) {
            std::size_t end = at + here.length;
            while (end < source.size()) {
                const DecodedScalar next = scalar_at(end);
                if (!is_equation_alphanumeric(next.scalar)) {
                    break;
                }
                end += next.length;
            }
            tokens.push_back(EquationToken::word(std::string(source.substr(at, end - at))));
            at = end;
            continue;
        }
        if (c == U'\\') {
            // "\{" and "\}" are literal braces; any other backslash stands
            // alone and the next character is read as usual.
            if (at + 1 < source.size() && (source[at + 1] == '{' || source[at + 1] == '}')) {
                tokens.push_back(EquationToken::symbol(static_cast<char32_t>(source[at + 1])));
                at += 2;
            } else {
                tokens.push_back(EquationToken::symbol(U'\\'));
                at += 1;
            }
            continue;
        }
        tokens.push_back(EquationToken::symbol(c));
        at += here.length;
    }
}

}  // namespace

std::vector<EquationToken> tokenize_equation(std::string_view source, std::size_t limit) {
    std::vector<EquationToken> tokens;
    if (is_valid_utf8(source)) {
        tokenize_valid(source, limit, tokens);
    } else {
        // The repaired text has to live through the call because the scan works on a view of it;
        // the tokens hold their own copies of words.
        const std::string repaired = utf8_lossy(source);
        tokenize_valid(repaired, limit, tokens);
    }
    return tokens;
}

std::vector<EquationToken> tokenize_equation(std::string_view source) {
    // The largest size_t value acts as no limit.
    return tokenize_equation(source, static_cast<std::size_t>(-1));
}

}  // namespace vt
