// Text from outside (a paste, a clipboard reply) made fit for the document
// or a field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vt {

// At most `limit` characters of the text, C0, DEL and C1 controls dropped
// (they do not count).
std::u32string strip_control_chars(std::u32string_view text, std::size_t limit);

}  // namespace vt
