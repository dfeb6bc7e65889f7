// What the Search popup shows: its title by stage and direction, the field
// being typed with "▌" at the edit position, and the key line.
#pragma once

#include <string>
#include <string_view>

#include "editor/model/editor_mode.hpp"

namespace vt {

inline constexpr std::string_view kSearchKeysLine = "F2 Search/Continue   F1 Cancel";

std::string search_popup_title(const mode::Search& search);

// The replacement in stage 2, the search text otherwise: characters as
// themselves, other elements as "[" label "]".
std::string search_popup_text_line(const mode::Search& search);

}  // namespace vt
