#include "cli/cmd_version.hpp"

#include <cstdio>

namespace vt {

std::string_view version_line() { return "Velloc Tessaron (velloc-tessaron) 0.1.0\n"; }

CommandOutcome print_version() {
    std::string_view text = version_line();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return {};
}

}  // namespace vt
