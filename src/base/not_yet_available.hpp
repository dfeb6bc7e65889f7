// The text shown for a feature this build does not have yet.
#pragma once

#include <string>
#include <string_view>

namespace vt {

// "{feature} is not yet available in this build".
std::string not_yet_available_text(std::string_view feature);

}  // namespace vt
