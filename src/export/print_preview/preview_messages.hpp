// The texts of the print preview's failures, shown in the status line.
#pragma once

#include <string_view>

namespace vt {

inline constexpr std::string_view kPreviewNoPageCount = "pdfinfo returned no valid page count";
inline constexpr std::string_view kPreviewPdfinfoFailed = "pdfinfo could not read the generated PDF";
inline constexpr std::string_view kPreviewBadPage = "Invalid preview page or viewport";
inline constexpr std::string_view kPreviewNoPageSize = "pdfinfo returned no valid page dimensions";
inline constexpr std::string_view kPreviewPdftoppmFailed = "pdftoppm could not render the generated PDF";
inline constexpr std::string_view kPreviewRasterTooLarge = "Preview raster exceeds its memory limit";
inline constexpr std::string_view kPreviewBadPpm = "Invalid or oversized preview PPM";
inline constexpr std::string_view kPreviewPoisonedLock = "poisoned lock: another task failed inside";
inline constexpr std::string_view kPreviewClockBeforeEpoch = "system clock reads earlier than the Unix epoch";

// "Print preview needs Poppler pdfinfo: {}" and the same for pdftoppm.
inline constexpr std::string_view kPreviewNeedsPdfinfo = "Print preview needs Poppler pdfinfo: {}";
inline constexpr std::string_view kPreviewNeedsPdftoppm = "Print preview needs Poppler pdftoppm: {}";

}  // namespace vt
