// The LATEXHEX form: LaTeX that could not be converted, kept inside equation
// source as "LATEXHEX " followed by two hexadecimal digits per UTF-8 byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vt {

inline constexpr std::string_view kLatexhexPrefix = "LATEXHEX ";

// The retained LaTeX when the source is exactly in the LATEXHEX form (the
// prefix in upper case, an even number of hexadecimal digits of either case,
// bytes that are valid UTF-8); nothing otherwise.
std::optional<std::string> decode_latexhex(std::string_view source);

// The LATEXHEX form of a text, with lower-case digits.
std::string encode_latexhex(std::string_view latex);

}  // namespace vt
