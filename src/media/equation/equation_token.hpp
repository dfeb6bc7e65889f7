// Tokens of equation source and the tokenizer that splits source into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

enum class EquationTokenKind : std::uint8_t {
    Word,             // a maximal run of alphanumeric characters, case kept
    Symbol,           // any other non-whitespace character; "\{", "\}", a lone backslash
    OpenBrace,        // "{"
    CloseBrace,       // "}"
    RowSeparator,     // "#"
    ColumnSeparator,  // "&"
    Superscript,      // "^"
    Subscript,        // "_"
    Space,            // "~"
    ThinSpace,        // the backquote
};

struct EquationToken {
    EquationTokenKind kind = EquationTokenKind::Symbol;
    std::string text;        // Word: the word as typed
    char32_t character = 0;  // Symbol: the character

    static EquationToken word(std::string text) { return {EquationTokenKind::Word, std::move(text), 0}; }
    static EquationToken symbol(char32_t c) { return {EquationTokenKind::Symbol, {}, c}; }
    static EquationToken of(EquationTokenKind kind) { return {kind, {}, 0}; }

    bool operator==(const EquationToken&) const = default;
};

// Letters and digits of words: ASCII letters and digits, and characters with
// the Unicode Alphabetic property or of general category Nd, Nl or No.
bool is_equation_alphanumeric(char32_t c);

// The Unicode White_Space set; whitespace separates tokens and makes none.
bool is_equation_whitespace(char32_t c);

// Splits source into tokens. Never fails; bytes that are not UTF-8 read as
// U+FFFD, one per maximal invalid sequence.
std::vector<EquationToken> tokenize_equation(std::string_view source);

// As tokenize_equation, but stops once `limit` tokens are made.
std::vector<EquationToken> tokenize_equation(std::string_view source, std::size_t limit);

}  // namespace vt
