// Asking Poppler's pdfinfo about a snapshot's PDF.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "export/print_preview/preview_snapshot.hpp"
#include "export/process/cancel_flag.hpp"
#include "export/process/tool_limits.hpp"

namespace vt {

// Runs "pdfinfo" with LC_ALL=C (under its limit, 10 seconds by default), for one page ("-f N -l N")
// when a page is given, on the snapshot's document.pdf. Gives its standard
// output, or "Print preview needs Poppler pdfinfo: {}" when it cannot run
// to its end, "pdfinfo could not read the generated PDF" for a failure
// status, or the UTF-8 error's text.
std::expected<std::string, std::string> run_pdfinfo(const PreviewSnapshot& snapshot, std::optional<std::uint32_t> page,
                                                    const CancelFlag& cancel, const ToolLimits& limits = {});

}  // namespace vt
