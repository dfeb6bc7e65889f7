// The fixed word tables of the LaTeX writer: function names, Greek letters,
// operators and symbols, and delimiter names. The LaTeX reader uses the Greek
// and operator tables to decide which command names it passes through as
// words.
#pragma once

#include <optional>
#include <string_view>

namespace vt {

// True when the text, ASCII letters folded to lower case, is one of the
// function names written as \operatorname (sin, cos, log, lim, ...).
bool is_latex_function_name(std::string_view text);

// The LaTeX of a Greek letter word (alpha, Gamma, VARPHI, ...), compared with
// ASCII letters folded to lower case. A word with at least one upper-case
// letter gives the capital form, which for letters that look Latin is that
// Latin capital (Alpha gives "A"). Commands end with one space.
std::optional<std::string_view> latex_greek_letter(std::string_view word);

// The LaTeX of an operator or symbol word (times, leq, infinity, sum, ...),
// compared with ASCII letters folded to lower case; the case does not matter
// to the result.
std::optional<std::string_view> latex_operator_symbol(std::string_view word);

// The LaTeX of a delimiter of a LEFT ... RIGHT group, compared with ASCII
// letters folded to upper case; anything unknown, the empty text included,
// gives the invisible delimiter ".".
std::string_view latex_delimiter_or_function(std::string_view delimiter);

}  // namespace vt
