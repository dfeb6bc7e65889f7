/*
 * Writes the fixed version line, whose literal already ends in a line feed.
 */
#include "cli/cmd_version.hpp"

#include <cstdio>

#include "base/stream_text.hpp"

namespace vt {

std::string_view version_line() { return "Velloc Tessaron (velloc-tessaron) 0.1.0\n"; }

CommandOutcome print_version() {
    put_text(stdout, version_line());
    return {};
}

}  // namespace vt
