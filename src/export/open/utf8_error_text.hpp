// Where a text stops being UTF-8, described as the program's messages show it.
#pragma once

#include <optional>
#include <string>

#include "base/bytes.hpp"

namespace vt {

// None for valid UTF-8. Otherwise, for the first bad sequence,
// "invalid utf-8 sequence of {} bytes from index {}" (its length: the
// longest start of a valid sequence, at least one byte) or, when the text
// ends inside a sequence that could still have been valid,
// "incomplete utf-8 byte sequence from index {}".
std::optional<std::string> utf8_error_text(ByteView bytes);

}  // namespace vt
