// Typesetting a document to PDF with lualatex. Each run works in a fresh
// private folder "ru51-pdf-{pid}-{ns}-{attempt}" in the system temporary
// folder: the LaTeX export with its assets, "tex-cache" (the font cache when
// the user has no shared one), and what lualatex writes. The PDF is copied to the output
// with an atomic replace and the folder removed. When lualatex fails or
// leaves no PDF the folder stays for inspection and its path is in the
// error; when the PDF cannot be read or the output written it stays too.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>

#include "document/model/document.hpp"
#include "export/process/cancel_flag.hpp"
#include "export/process/engine_error.hpp"
#include "export/process/tool_limits.hpp"

namespace vt {

// The largest PDF copied out.
inline constexpr std::size_t kMaxPdfBytes = std::size_t{1} << 30;
inline constexpr std::string_view kPdfTooLargeMessage = "Typeset PDF exceeds 1 GiB";

// Typesets document to output, stopping when cancel is set and when
// lualatex writes nothing for 45 seconds or runs 30 minutes (unless the
// limits say otherwise). An empty font cache is filled first
// (font_cache_needs_filling tells a caller that wants to say so).
std::expected<void, EngineError> typeset_pdf(const Document& document, const std::filesystem::path& output,
                                             const CancelFlag& cancel, const ToolLimits& limits = {});

// typeset_pdf with a flag nobody sets.
std::expected<void, EngineError> export_pdf(const Document& document, const std::filesystem::path& output);

}  // namespace vt
