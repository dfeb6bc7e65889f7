// The lines of a font sample's text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vt {

inline constexpr std::size_t kMaxSampleLines = 8;
inline constexpr std::size_t kMaxSampleLineCharacters = 256;

// At most the first 8 lines of the text, each cut to its first 256
// characters (UTF-8 scalars; a maximal invalid sequence counts as one). A
// line ends at a line feed, with a carriage return directly before it; a
// carriage return elsewhere stays in the line. A final line feed starts no
// further line and the empty text has no lines, but empty lines between line
// feeds count. The views point into the text.
std::vector<std::string_view> sample_lines(std::string_view text);

}  // namespace vt
