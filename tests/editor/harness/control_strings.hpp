// Finding the end of a DCS string in written bytes, such as a tmux
// passthrough, whose doubled ESCs are stepped over as pairs.
#pragma once

#include <cstddef>
#include <string_view>

namespace vt::test {

// One past the ST (ESC \) that ends the DCS string starting at `start` (its
// ESC P); the size of the bytes when none ends it.
std::size_t dcs_end(std::string_view bytes, std::size_t start);

}  // namespace vt::test
