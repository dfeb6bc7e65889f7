// LaTeX math to WP equation source: a character scanner with recursive
// descent over a fixed subset of LaTeX (fractions, binomials, roots, scripts,
// font and style commands, accents, delimiters, matrix-like environments,
// spacing and a vocabulary of Greek letters and operators). It produces
// source text whose pieces are separated by single spaces and leaves the
// structure to the equation parser. Anything outside the subset fails the
// whole conversion; the caller then keeps the LaTeX in the LATEXHEX form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// LaTeX texts of this many bytes or more are kept as LATEXHEX unconverted.
inline constexpr std::size_t kLatexConversionByteLimit = 16385;
// Open groups and environments, the top level counting as one.
inline constexpr std::size_t kLatexDepthLimit = 64;
// Pieces nested inside pieces without a group between them (x^^^^2,
// \hat\hat x, \left\left ...): deeper input is not converted, which keeps
// the recursion bounded whatever the input.
inline constexpr std::size_t kLatexPieceNestingLimit = 256;
// Longest accepted column specification of an array environment, in bytes.
inline constexpr std::size_t kLatexArraySpecLimit = 512;

// The whole conversion of LaTeX math into equation source: none when the text
// is too long or does not convert. Invalid UTF-8 is taken lossily.
std::optional<std::string> convert_latex_to_source(std::string_view latex);

// The converted source, or the LATEXHEX form when conversion fails; invalid
// UTF-8 is replaced by U+FFFD first, so the retained text is always UTF-8.
std::string latex_equation_source(std::string_view latex);

}  // namespace vt
