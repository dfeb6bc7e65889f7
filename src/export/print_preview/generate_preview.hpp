// Typesetting a document once for the print preview.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "document/model/document.hpp"
#include "export/print_preview/preview_snapshot.hpp"
#include "export/process/cancel_flag.hpp"
#include "export/process/tool_limits.hpp"

namespace vt {

inline constexpr std::uint32_t kMaxPreviewPages = 100000;

// Makes the preview folder (once, no retries), typesets the document into
// it and counts its pages with pdfinfo. Every failure after the folder was
// made removes it. Errors are texts for the status line.
std::expected<SharedPreviewSnapshot, std::string> generate_preview(const Document& document, const CancelFlag& cancel,
                                                                   const ToolLimits& limits = {});

}  // namespace vt
