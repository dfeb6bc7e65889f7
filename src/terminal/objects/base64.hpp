// The standard base64 alphabet with "=" padding, no line breaks, no URL-safe
// letters. The decoder is strict: only the exact padded form is accepted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace vt {

std::string base64_encode(ByteView bytes);
std::string base64_encode(std::string_view bytes);

// None unless the length is a multiple of 4, every character is of the
// alphabet, and "=" stands only in the last group as its fourth character or
// as its third and fourth. Bits of the last character that fall outside the
// last byte are not looked at.
std::optional<Bytes> base64_decode(std::string_view text);

}  // namespace vt
