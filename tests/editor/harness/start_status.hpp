// Whether a screen row shows the editor's first status: "Ready", or the
// graphics probe's status that replaces it a second after start.
#pragma once

#include <string_view>

namespace vt::test {

inline bool is_start_status(std::string_view row) {
    return row.find("Ready") != std::string_view::npos || row.find("Equation rendering: ") != std::string_view::npos;
}

}  // namespace vt::test
