// The words an equation draws as one character: Greek letter names (capital
// when the word holds an upper-case letter), operators, relations and dots.
// This is the drawing table; the LaTeX writer has its own.
#pragma once

#include <optional>
#include <string_view>

namespace vt {

// The character a word stands for, or none. Only words of 2 to 10 bytes are
// keywords; ASCII letters are compared without case.
std::optional<char32_t> equation_keyword_char(std::string_view text);

}  // namespace vt
