// Cutting a WP 5.1 code stream into tokens. Never fails and never loses a
// byte: the tokens' bytes laid end to end are always the input.
#pragma once

#include <optional>
#include <vector>

#include "base/bytes.hpp"
#include "document/wp5/stream/code_token.hpp"

namespace vt {

// Total length (both gates included) of the fixed-length function with this
// code, 0xC0 to 0xCF; none for any other byte.
std::optional<std::size_t> fixed_function_length(std::uint8_t code);

std::vector<CodeToken> tokenize_codes(ByteView stream);

// The kind of the token that starts at `pos` (below the stream's size) and
// how many bytes it covers, without copying them.
struct CodeCut {
    CodeTokenKind kind;
    std::size_t length;
};
CodeCut code_cut_at(ByteView stream, std::size_t pos);

// The one token that starts at `pos` (below the stream's size), exactly as
// `tokenize_codes` cuts it when a token starts there. Lets a reader walk a
// long stream without holding every token at once.
CodeToken code_token_at(ByteView stream, std::size_t pos);

}  // namespace vt
