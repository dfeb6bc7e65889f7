// How long each external program of the PDF and preview pipeline may run.
// The program always runs with the defaults; a caller that knows its
// machine is slow (the tests that run the real programs beside other work)
// gives them longer.
#pragma once

#include <chrono>

#include "export/process/run_with_limit.hpp"

namespace vt {

struct ToolLimits {
    std::chrono::milliseconds lualatex = kLualatexLimit;
    std::chrono::milliseconds pdfinfo = kPdfinfoLimit;
    std::chrono::milliseconds pdftoppm = kPdftoppmLimit;
};

}  // namespace vt
