// How long each external program of the PDF and preview pipeline may run.
// The program always runs with the defaults; a caller that knows its
// machine is slow (the tests that run the real programs beside other work)
// gives them longer.
#pragma once

#include <chrono>

#include "export/process/run_with_limit.hpp"

namespace vt {

// How long filling an empty font cache may take.
inline constexpr std::chrono::minutes kFontCacheLimit{10};

struct ToolLimits {
    // lualatex is stopped when it has written nothing (output or log) for
    // this long, and after the total whatever it writes.
    std::chrono::milliseconds lualatex = kLualatexLimit;
    std::chrono::milliseconds pdfinfo = kPdfinfoLimit;
    std::chrono::milliseconds pdftoppm = kPdftoppmLimit;
    std::chrono::milliseconds lualatex_total = kLualatexTotalLimit;
    std::chrono::milliseconds font_cache = kFontCacheLimit;
};

}  // namespace vt
