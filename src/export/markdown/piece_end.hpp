// Where a piece of a Markdown text read in pieces ends: once its weight (a
// byte each, more for each punctuation byte and line end, which are what a
// parsed tree's nodes are made of, most for an "@", which the autolink
// extension pays for with the square of its text's length) reaches a budget, after the next line
// end, else after a space, else at a character's start that is not inside
// a tag or character reference that stands near, nor right after an
// escaping backslash.
#pragma once

#include <cstddef>
#include <string_view>

namespace vt {

// The most a piece whose one block fills it grows to, doubling its budget,
// before that block is cut anyway where it has no place to end in (half a
// mebibyte: what the tree of a block read whole costs stays within a few
// dozen bytes a byte of a text of a mebibyte).
inline constexpr std::size_t kMarkdownMostBlockWeight = std::size_t{1} << 19;

// The weight of a text.
std::size_t piece_weight_of(std::string_view text);

// Where a piece from `at` of about `budget` weight ends.
std::size_t piece_end(std::string_view text, std::size_t at, std::size_t budget);

}  // namespace vt
