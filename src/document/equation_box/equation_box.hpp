// The WP 5.1 equation box: a box function (DA, subcode 4) whose body holds a
// nested equation function (DF, subcode 0) carrying the equation source.
//
// Nested function for a source of s bytes: DF 00, L = s + 12, the words 0,
// 1200 and 0, the word s, the source, then L, 00, DF (s + 16 bytes).
// The box around a nested function of f bytes: DA 04, B = f + 121, the box
// number, 2 at offset 6, 8 (content: equation) at offset 52, zeros elsewhere,
// the nested function at offset 121, then B, 04, DA (f + 125 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "document/equation_box/equation_box_error.hpp"
#include "document/wp5/stream/code_token.hpp"

namespace vt {

inline constexpr std::size_t kEquationBoxHeaderLength = 121;
inline constexpr std::size_t kEquationBoxMinLength = 125;
inline constexpr std::size_t kEquationFunctionMinLength = 16;
// The longest source whose box length word still fits in 16 bits.
inline constexpr std::size_t kEquationSourceMaxLength = 65'398;

// The complete equation box for ASCII equation source in the native syntax.
std::expected<Bytes, EquationBoxError> build_equation_function(std::string_view source, std::uint16_t box_number);

// Reads the nested equation function at the start of `bytes` (everything in
// the view counts as available) and gives its source text.
std::expected<std::string, EquationBoxError> parse_equation_function(ByteView bytes);

// Whether `bytes` are one well-formed variable-length function DA 04 of at
// least 125 bytes whose content type (byte 52) is 8.
bool is_equation_box(ByteView bytes);

// The source of the equation held by a box function: the first DF 00 pair at
// or after offset 121 (with at least 16 bytes from it to the end of the box)
// is read as the nested function, and its outcome is final.
std::expected<std::string, EquationBoxError> equation_box_source(ByteView box);

// The equation source of a box token (a well-formed DA 04 function); the
// parse problems of the source are no errors here.
std::expected<std::string, EquationBoxError> equation_source_of_box(const CodeToken& token);

// The old box with its nested function replaced by one for the new source;
// every other byte of the box (its number, the bytes around the nested
// function, the nested function's words at 4 and 6) is kept.
std::expected<Bytes, EquationBoxError> rewrite_equation_box(std::string_view source, ByteView old_box);

}  // namespace vt
